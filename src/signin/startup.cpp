#include "signin/startup.hpp"

namespace pelko {

// The shared sign-in at start is not built yet: the window opens on the
// start address and signs in on its own.
std::string start_shared_signin(const std::string& start_url) { return start_url; }

void install_signed_out_watch(const webshell::Window&, const std::string&) {}

}  // namespace pelko
