// Maps the error of a failed top-level load, as WebKitGTK reports it, to the
// web-error status that Edge WebView2 reports for the same failure
// (COREWEBVIEW2_WEB_ERROR_STATUS). The shell's pages and logs speak these
// numbers on every platform.
#pragma once

#include <gio/gio.h>
#include <glib.h>

namespace platform::weberror {

// WebView2's numbering.
enum class WebErrorStatus : int {
  unknown = 0,
  certificate_common_name_is_incorrect = 1,
  certificate_expired = 2,
  client_certificate_contains_errors = 3,
  certificate_revoked = 4,
  certificate_is_invalid = 5,
  server_unreachable = 6,
  timeout = 7,
  error_http_invalid_server_response = 8,
  connection_aborted = 9,
  connection_reset = 10,
  disconnected = 11,
  cannot_connect = 12,
  host_name_not_resolved = 13,
  operation_canceled = 14,
  redirect_failed = 15,
  unexpected_error = 16,
  valid_authentication_credentials_required = 17,
  valid_proxy_authentication_required = 18,
};

// The status for the GError of WebKit's `load-failed` (domain and code).
// `replaced_by_another_navigation` tells a load that gave way to a newer one
// (operation_canceled) from one that a policy change really broke off: WebKit
// reports both, and a proxy that refuses the tunnel, with the same error.
// Errors the table does not know give `unknown`.
int web_error_status(GQuark domain, int code, bool replaced_by_another_navigation);
int web_error_status(const GError* error, bool replaced_by_another_navigation);

// The status for the certificate errors of `load-failed-with-tls-errors`.
// With several flags the most serious one decides, as WebView2 reports it.
int tls_web_error_status(GTlsCertificateFlags errors);

}  // namespace platform::weberror
