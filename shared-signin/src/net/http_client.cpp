#include "signin/net/http_client.hpp"

#include <curl/curl.h>
#include <string.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "pelko/build_settings.hpp"

namespace signin {
namespace {

using Clock = std::chrono::steady_clock;

struct SlistFree {
  void operator()(curl_slist* list) const {
    // Header values may hold a bearer token; leave nothing of it behind.
    for (curl_slist* l = list; l; l = l->next) explicit_bzero(l->data, strlen(l->data));
    curl_slist_free_all(list);
  }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistFree>;

bool append(SlistPtr& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (!grown) return false;
  (void)list.release();
  list.reset(grown);
  return true;
}

// A header value must hold no control character but tab: CR or LF would
// split the header and smuggle in others, NUL would cut it short.
bool header_value_is_sendable(std::string_view value) {
  for (unsigned char c : value) {
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

bool global_init() {
  static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ok;
}

// The state of one transfer, seen by libcurl's callbacks.
struct Transfer {
  CURL* curl = nullptr;
  Clock::time_point head_deadline;
  Clock::time_point body_deadline;
  std::chrono::milliseconds body_timeout{0};
  bool head_done = false;  // the final reply head has been read
  bool location = false;   // the head being read carries a Location
  bool too_large = false;
  long status = 0;
  std::string body;
};

bool is_success(long status) { return status >= 200 && status <= 299; }

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    t->location = false;
  } else if (line.size() >= 9 && strncasecmp(line.data(), "location:", 9) == 0) {
    t->location = true;
  } else if (line == "\r\n" || line == "\n") {
    long code = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &code);
    // Interim replies and redirects that will be followed are not final;
    // the final head starts the fresh time-out for the body.
    const bool followed = code >= 300 && code <= 399 && t->location;
    if (code >= 200 && !followed && !t->head_done) {
      t->head_done = true;
      t->status = code;
      t->body_deadline = Clock::now() + t->body_timeout;
      // A failure status is judged by the status alone: stop here.
      if (!is_success(code)) return 0;
    }
  }
  return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (!t->head_done || !is_success(t->status)) return 0;
  if (t->body.size() + size * count > kMaxReplyBody) {
    t->too_large = true;
    return 0;
  }
  t->body.append(data, size * count);
  return size * count;
}

// Runs the transfer on the multi handle, waking for the socket or for the
// deadline of the phase it is in (the reply head, then the body), so that
// each time-out ends the call when it falls due. None when a deadline
// passed; the transfer's own result otherwise.
std::optional<CURLcode> run_transfer(CURLM* multi, CURL* easy, const Transfer& t) {
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
  std::optional<CURLcode> result;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    bool done = false;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
        result = msg->data.result;
        done = true;
      }
    }
    if (done) break;
    const auto deadline = t.head_done ? t.body_deadline : t.head_deadline;
    const auto now = Clock::now();
    if (now >= deadline) break;  // timed out: no result
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min<long long>(left, 1000)), nullptr);
  }
  curl_multi_remove_handle(multi, easy);
  return result;
}

}  // namespace

struct HttpClient::Handle {
  CURLM* multi = nullptr;
  CURL* curl = nullptr;
  SlistPtr resolve;
  SlistPtr connect_to;
  ~Handle() {
    if (curl) curl_easy_cleanup(curl);
    if (multi) curl_multi_cleanup(multi);
  }
};

HttpClient::HttpClient(std::unique_ptr<Handle> handle, HttpLimits limits, std::string base_url)
    : handle_(std::move(handle)), limits_(std::move(limits)), base_url_(std::move(base_url)) {}

HttpClient::~HttpClient() = default;

std::unique_ptr<HttpClient> HttpClient::create(const HttpLimits& limits, const HttpClientOptions& options) {
  if (!global_init()) return nullptr;
  auto handle = std::make_unique<Handle>();
  handle->multi = curl_multi_init();
  handle->curl = curl_easy_init();
  if (!handle->multi || !handle->curl) return nullptr;
  CURL* c = handle->curl;
  bool ok = true;
  const auto set = [&](CURLoption option, auto value) {
    ok = ok && curl_easy_setopt(c, option, value) == CURLE_OK;
  };

  set(CURLOPT_NOSIGNAL, 1L);
  // Tokens travel only over https, also after a redirect: a redirect to
  // plain http fails the call instead of sending them in the clear.
  set(CURLOPT_PROTOCOLS_STR, "https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 10L);
  set(CURLOPT_HEADERFUNCTION, &on_header);
  set(CURLOPT_WRITEFUNCTION, &on_body);
  if (limits.user_agent) set(CURLOPT_USERAGENT, limits.user_agent->c_str());
  if (limits.connect_timeout.count() > 0)
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count()));
  if (options.ca_file) set(CURLOPT_CAINFO, options.ca_file->c_str());
  for (const std::string& entry : options.resolve) ok = ok && append(handle->resolve, entry);
  for (const std::string& entry : options.connect_to) ok = ok && append(handle->connect_to, entry);
  if (handle->resolve) set(CURLOPT_RESOLVE, handle->resolve.get());
  if (handle->connect_to) set(CURLOPT_CONNECT_TO, handle->connect_to.get());
  if (!ok) return nullptr;

  std::string base = options.base_url ? *options.base_url : std::string(pelko::build::service_base_url);
  return std::unique_ptr<HttpClient>(new HttpClient(std::move(handle), limits, std::move(base)));
}

std::optional<HttpResponse> HttpClient::post_json(std::string_view path, const std::string& json_body,
                                                  std::optional<std::string_view> bearer) const {
  if (bearer && !header_value_is_sendable(*bearer)) return std::nullopt;
  SlistPtr headers;
  bool ok = append(headers, "Content-Type: application/json") && append(headers, "Expect:");
  if (bearer) {
    std::string line = "Authorization: Bearer ";
    line += *bearer;
    ok = ok && append(headers, line);
    explicit_bzero(line.data(), line.size());
  }
  if (!ok) return std::nullopt;
  const std::string url = base_url_ + std::string(path);

  std::lock_guard guard(mutex_);
  CURL* c = handle_->curl;
  const auto start = Clock::now();
  Transfer t;
  t.curl = c;
  t.head_deadline = start + limits_.head_timeout;
  t.body_timeout = limits_.body_timeout;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json_body.size()));
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, json_body.c_str());
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  const std::optional<CURLcode> rc = run_transfer(handle_->multi, c, t);
  // Nothing of this call stays on the handle for the next one.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, nullptr);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, nullptr);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);

  if (!t.head_done) return std::nullopt;
  HttpResponse response;
  response.status = t.status;
  response.body_complete = rc == CURLE_OK && !t.too_large;
  response.body = std::move(t.body);
  return response;
}

HttpLimits signin_http_limits() {
  return HttpLimits{"PelkoDesktop-Signin/0.1.0", std::chrono::seconds(4), std::chrono::seconds(8),
                    std::chrono::seconds(8)};
}

HttpLimits fallback_http_limits() {
  return HttpLimits{std::nullopt, std::chrono::milliseconds(0), std::chrono::seconds(30),
                    std::chrono::seconds(30)};
}

std::shared_ptr<const HttpClient> signin_http_client(const HttpClientOptions& options) {
  if (auto client = HttpClient::create(signin_http_limits(), options)) return client;
  if (auto client = HttpClient::create(fallback_http_limits(), options)) return client;
  std::fputs("the sign-in HTTPS client cannot be built\n", stderr);
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace signin
