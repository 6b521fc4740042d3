// The sign-in work the shell does on its own at start: the start-up sign-in
// step and the watch that follows sign-outs made by other applications.
#pragma once

#include <string>

#include "signin/result.hpp"
#include "signin/signin_context.hpp"
#include "signin/start_reason.hpp"
#include "webshell/app.hpp"

namespace pelko {

// The address the main window is to open: the service's hand-off address
// after a shared sign-in, or a copy of the start address.
std::string start_shared_signin(const std::string& start_url);

// The step itself under the device lock: rotate the record's refresh token,
// ask for a ticket and build the hand-off address. A refusal deletes the
// record that was refused.
signin::Result<std::string, StartReason> shared_session_hand_off(const signin::SigninContext& context,
                                                                 const std::string& start_url);

// Follows sign-outs made elsewhere for the main window: a focus listener and
// a watcher thread, both running signed_out_elsewhere_check.
void install_signed_out_watch(const webshell::Window& main_window, const std::string& start_url);

// Acts on a signed-out-at marker newer than the one already seen: clears the
// main window's browsing data and sends it to the start address. True while
// watching should go on.
bool signed_out_elsewhere_check(const webshell::Window& main_window, const std::string& start_url);

// The watcher thread's body: a check every 1.5 s until one answers false.
void signed_out_watcher_loop(webshell::Window main_window, std::string start_url);

// The main window's event listener: a check whenever it gains the focus.
void signin_recheck_on_focus(const webshell::Window& main_window, const std::string& start_url,
                             const webshell::WindowEvent& event);

}  // namespace pelko
