/*
 * Keeps one process-wide set of HTTP client options behind a mutex and builds each sign-in context
 * from a copy of it, so a later change reaches only contexts built afterwards.
 */
#include "signin/signin_http_settings.hpp"

#include <mutex>

#include "signin/vault.hpp"

namespace pelko {
namespace {

std::mutex settings_mutex;
// Callers hold settings_mutex for as long as they use the returned reference.
signin::HttpClientOptions& settings() {
  static signin::HttpClientOptions options;
  return options;
}

// Colons outside square brackets (an IPv6 address stays one part).
std::size_t separator_count(const std::string& entry) {
  std::size_t count = 0;
  int depth = 0;
  for (char c : entry) {
    if (c == '[') ++depth;
    if (c == ']' && depth > 0) --depth;
    if (c == ':' && depth == 0) ++count;
  }
  return count;
}

}  // namespace

signin::HttpClientOptions signin_http_options_for(const std::optional<std::string>& ca_file,
                                                  const std::optional<std::string>& route) {
  signin::HttpClientOptions options;
  options.ca_file = ca_file;
  if (route && !route->empty()) {
    // Three separators mean four parts: "a:443:b:8443" goes to connect_to, while "a:443:[::1]"
    // counts two, as the colons in brackets are skipped, and goes to resolve.
    if (separator_count(*route) == 3) {
      options.connect_to.push_back(*route);
    } else {
      options.resolve.push_back(*route);
    }
  }
  return options;
}

void set_signin_http_options(const std::optional<std::string>& ca_file,
                             const std::optional<std::string>& route) {
  std::lock_guard lock(settings_mutex);
  settings() = signin_http_options_for(ca_file, route);
}

signin::HttpClientOptions signin_http_options() {
  std::lock_guard lock(settings_mutex);
  // The copy is made before the lock is released.
  return settings();
}

signin::SigninContext make_signin_context(const std::filesystem::path& dir) {
  return signin::SigninContext{signin::shared_vault_entry(), dir, std::chrono::seconds(3),
                               signin::signin_http_client(signin_http_options())};
}

}  // namespace pelko
