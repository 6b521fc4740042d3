// The sign-in work the shell does on its own at start: the start-up sign-in
// step and the watch that follows sign-outs made by other applications.
#pragma once

#include <string>

#include "webshell/app.hpp"

namespace pelko {

// The address the main window is to open: the service's hand-off address
// after a shared sign-in, or a copy of the start address.
std::string start_shared_signin(const std::string& start_url);

// Follows sign-outs made elsewhere for the main window.
void install_signed_out_watch(const webshell::Window& main_window, const std::string& start_url);

}  // namespace pelko
