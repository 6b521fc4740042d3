#include "web_error.hpp"

#include <webkit2/webkit2.h>

#include "app_state.hpp"
#include "platform/weberror/web_error_status.hpp"

namespace webshell::detail {
namespace {

// WebKit no longer loads ftp: addresses and fails them with an error of its
// internal domain. Like mailto: or tel:, such a link leads nowhere; the page
// that has it stays.
bool is_refused_ftp(const WindowState& window, const GError* error) {
  if (error == nullptr || error->domain != g_quark_try_string("WebKitInternal")) return false;
  char* scheme = g_uri_parse_scheme(window.failed_uri.c_str());
  const bool ftp = scheme != nullptr && g_ascii_strcasecmp(scheme, "ftp") == 0;
  g_free(scheme);
  return ftp;
}

}  // namespace

int load_error_status(const WindowState& window, const GError* error) {
  using platform::weberror::WebErrorStatus;
  if (window.load_timed_out) return static_cast<int>(WebErrorStatus::timeout);
  // A download is the engine's way of taking a response, not a failed
  // navigation: the page that led to it stays.
  if (window.response_not_shown && error != nullptr && error->domain == WEBKIT_POLICY_ERROR)
    return static_cast<int>(WebErrorStatus::operation_canceled);
  if (is_refused_ftp(window, error)) return static_cast<int>(WebErrorStatus::operation_canceled);
  const bool replaced = window.navigation_requests > window.load_request;
  return platform::weberror::web_error_status(error, replaced);
}

int tls_error_status(GTlsCertificateFlags errors) { return platform::weberror::tls_web_error_status(errors); }

}  // namespace webshell::detail
