// The program's own access authority, for the driver to defer to.
#pragma once

#include <memory>

#include "webshell/access.hpp"

namespace pelko::testdriver {

std::shared_ptr<const webshell::AccessAuthority> real_access_authority();

}  // namespace pelko::testdriver
