#include "platform/weberror/web_error_status.hpp"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <vector>

namespace platform::weberror {
namespace {

using S = WebErrorStatus;

struct Row {
  GQuark domain;
  std::optional<int> code;  // none: every other code of the domain
  S status;
};

// First match wins, so a domain's catch-all row comes after its codes.
// The choices follow what Chromium's network stack, under WebView2, reports
// for the same condition.
const std::vector<Row>& error_table() {
  static const std::vector<Row> table = {
      // A load that a newer one replaced, or that was stopped.
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, S::operation_canceled},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, S::cannot_connect},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, S::unexpected_error},
      {WEBKIT_NETWORK_ERROR, std::nullopt, S::unknown},
      // A response turned into a download is no page; WebView2 reports the
      // navigation as aborted.
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE, S::connection_aborted},
      // An address of a scheme the engine does not show (mailto:, tel:,
      // ftp:) leaves the page where it is: no navigation happened.
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, S::operation_canceled},
      // Also what a proxy that refuses CONNECT gives; the replaced case is
      // decided by the caller's flag.
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, S::cannot_connect},
      {WEBKIT_POLICY_ERROR, std::nullopt, S::unknown},
      // Media content: WebKit starts a new load for it right away.
      {WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD, S::operation_canceled},
      {WEBKIT_PLUGIN_ERROR, std::nullopt, S::unknown},

      {G_RESOLVER_ERROR, std::nullopt, S::host_name_not_resolved},

      {G_IO_ERROR, G_IO_ERROR_CANCELLED, S::operation_canceled},
      {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, S::timeout},
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, S::cannot_connect},
      {G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, S::host_name_not_resolved},
      {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, S::server_unreachable},
      {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, S::disconnected},
      {G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED, S::disconnected},
      // GIO reports ECONNRESET and EPIPE as a closed connection.
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, S::connection_reset},
      {G_IO_ERROR, G_IO_ERROR_PROXY_FAILED, S::cannot_connect},
      {G_IO_ERROR, G_IO_ERROR_PROXY_NOT_ALLOWED, S::cannot_connect},
      {G_IO_ERROR, G_IO_ERROR_PROXY_AUTH_FAILED, S::valid_proxy_authentication_required},
      {G_IO_ERROR, G_IO_ERROR_PROXY_NEED_AUTH, S::valid_proxy_authentication_required},
      {G_IO_ERROR, G_IO_ERROR_INVALID_DATA, S::error_http_invalid_server_response},
      {G_IO_ERROR, G_IO_ERROR_MESSAGE_TOO_LARGE, S::error_http_invalid_server_response},
      {G_IO_ERROR, std::nullopt, S::unknown},

      // Certificate failures come first with their flags (see
      // tls_web_error_status); this is what remains of them afterwards.
      {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, S::certificate_is_invalid},
      {G_TLS_ERROR, G_TLS_ERROR_CERTIFICATE_REQUIRED, S::client_certificate_contains_errors},
      {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE_PASSWORD, S::client_certificate_contains_errors},
      {G_TLS_ERROR, G_TLS_ERROR_NOT_TLS, S::error_http_invalid_server_response},
      {G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, S::cannot_connect},
      {G_TLS_ERROR, G_TLS_ERROR_INAPPROPRIATE_FALLBACK, S::cannot_connect},
      {G_TLS_ERROR, G_TLS_ERROR_EOF, S::connection_aborted},
      {G_TLS_ERROR, G_TLS_ERROR_UNAVAILABLE, S::unexpected_error},
      {G_TLS_ERROR, G_TLS_ERROR_MISC, S::unexpected_error},
      {G_TLS_ERROR, std::nullopt, S::unknown},

      {SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_PARSING, S::error_http_invalid_server_response},
      {SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_ENCODING, S::error_http_invalid_server_response},
      {SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS, S::redirect_failed},
      {SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_TOO_MANY_RESTARTS, S::redirect_failed},
      {SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_REDIRECT_NO_LOCATION, S::redirect_failed},
      {SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_REDIRECT_BAD_URI, S::redirect_failed},
      {SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_MESSAGE_ALREADY_IN_QUEUE, S::unexpected_error},
      {SOUP_SESSION_ERROR, std::nullopt, S::unknown},
  };
  return table;
}

struct TlsRow {
  GTlsCertificateFlags flag;
  S status;
};

// Most serious first, in the order Chromium ranks certificate errors.
constexpr TlsRow tls_table[] = {
    {G_TLS_CERTIFICATE_GENERIC_ERROR, S::certificate_is_invalid},
    {G_TLS_CERTIFICATE_REVOKED, S::certificate_revoked},
    {G_TLS_CERTIFICATE_UNKNOWN_CA, S::certificate_is_invalid},
    {G_TLS_CERTIFICATE_BAD_IDENTITY, S::certificate_common_name_is_incorrect},
    {G_TLS_CERTIFICATE_INSECURE, S::certificate_is_invalid},
    {G_TLS_CERTIFICATE_EXPIRED, S::certificate_expired},
    {G_TLS_CERTIFICATE_NOT_ACTIVATED, S::certificate_is_invalid},
};

}  // namespace

int web_error_status(GQuark domain, int code, bool replaced_by_another_navigation) {
  if (domain == WEBKIT_POLICY_ERROR && code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE &&
      replaced_by_another_navigation) {
    return static_cast<int>(S::operation_canceled);
  }
  for (const Row& row : error_table()) {
    if (row.domain == domain && (!row.code || *row.code == code)) return static_cast<int>(row.status);
  }
  return static_cast<int>(S::unknown);
}

int web_error_status(const GError* error, bool replaced_by_another_navigation) {
  if (error == nullptr) return static_cast<int>(S::unknown);
  return web_error_status(error->domain, error->code, replaced_by_another_navigation);
}

int tls_web_error_status(GTlsCertificateFlags errors) {
  for (const TlsRow& row : tls_table) {
    if ((errors & row.flag) != 0) return static_cast<int>(row.status);
  }
  // A failure without a flag still is a certificate the engine refused.
  return static_cast<int>(S::certificate_is_invalid);
}

}  // namespace platform::weberror
