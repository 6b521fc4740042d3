// The blocking HTTPS client of the sign-in calls (libcurl underneath).
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace signin {

// Settings that only tests give, in code; the shipped program never sets
// them, and nothing in the environment does.
struct HttpClientOptions {
  // CA file to trust instead of the system roots (the test service's CA).
  std::optional<std::string> ca_file;
  // curl resolve entries, "host:port:address".
  std::vector<std::string> resolve;
  // curl connect-to entries, "host:port:connect-host:connect-port": the
  // address keeps its host name, so TLS still checks that name.
  std::vector<std::string> connect_to;
  // Replaces the service's base address.
  std::optional<std::string> base_url;
};

// How long each phase of a call may take, and the User-Agent.
struct HttpLimits {
  std::optional<std::string> user_agent;
  std::chrono::milliseconds connect_timeout{0};  // 0: none of our own
  std::chrono::milliseconds head_timeout{0};     // from the start until the final reply head
  std::chrono::milliseconds body_timeout{0};     // from that head until the body is read
};

// Replies larger than this are not read.
inline constexpr std::size_t kMaxReplyBody = 1024 * 1024;

// The final reply of a call: its status and, for a success status, the body.
struct HttpResponse {
  long status = 0;
  std::string body;
  // The body was read completely within its time-out and size cap.
  bool body_complete = false;
};

class HttpClient {
 public:
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // POSTs `json_body` with Content-Type application/json to the base address
  // followed by `path`; with `bearer`, an Authorization header "Bearer " +
  // bearer. None when nothing was sent or no final reply head came back: no
  // connection, TLS failure, time-out before the head, too many redirects, a
  // redirect to anything but https, or a header value that cannot be sent.
  std::optional<HttpResponse> post_json(std::string_view path, const std::string& json_body,
                                        std::optional<std::string_view> bearer = std::nullopt) const;

  const std::string& base_url() const { return base_url_; }
  const HttpLimits& limits() const { return limits_; }

  // Builds a client; none when libcurl cannot be set up.
  static std::unique_ptr<HttpClient> create(const HttpLimits& limits, const HttpClientOptions& options);

 private:
  struct Handle;
  explicit HttpClient(std::unique_ptr<Handle> handle, HttpLimits limits, std::string base_url);

  std::unique_ptr<Handle> handle_;
  HttpLimits limits_;
  std::string base_url_;
  mutable std::mutex mutex_;  // one transfer at a time on the handle
};

// User-Agent "PelkoDesktop-Signin/0.1.0", 4 s to connect, 8 s until the reply
// head and a fresh 8 s to read the body. When that client cannot be built,
// one with the defaults (no connect time-out, 30 s, no User-Agent); when that
// fails too, the process stops.
std::shared_ptr<const HttpClient> signin_http_client(const HttpClientOptions& options = {});

// The limits of the configured client and of its fallback.
HttpLimits signin_http_limits();
HttpLimits fallback_http_limits();

}  // namespace signin
