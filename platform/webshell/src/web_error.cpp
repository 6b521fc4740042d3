#include "web_error.hpp"

#include "platform/weberror/web_error_status.hpp"

namespace webshell::detail {

int load_error_status(const GError* error, bool replaced_by_another_navigation) {
  return platform::weberror::web_error_status(error, replaced_by_another_navigation);
}

int tls_error_status(GTlsCertificateFlags errors) { return platform::weberror::tls_web_error_status(errors); }

}  // namespace webshell::detail
