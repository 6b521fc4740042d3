// The web-error status numbers of failed loads.
#pragma once

#include <gio/gio.h>

namespace webshell::detail {

int load_error_status(const GError* error, bool replaced_by_another_navigation);
int tls_error_status(GTlsCertificateFlags errors);

}  // namespace webshell::detail
