// The web-error status numbers of failed loads.
#pragma once

#include <gio/gio.h>

namespace webshell::detail {

struct WindowState;

// The status of the window's failed top-level load.
int load_error_status(const WindowState& window, const GError* error);
int tls_error_status(GTlsCertificateFlags errors);

}  // namespace webshell::detail
