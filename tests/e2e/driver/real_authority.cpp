#include "real_authority.hpp"

#include "config/app_context.hpp"

namespace pelko::testdriver {

// The very table the program builds for itself, so every command but the
// driver's own is checked as in the shipped program.
std::shared_ptr<const webshell::AccessAuthority> real_access_authority() {
  return config::build_app_context(config::EmbeddedAssetTable::builtin()).authority;
}

}  // namespace pelko::testdriver
