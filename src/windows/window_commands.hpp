// The page's window commands: change the calling window, open a further
// window on the panel's host, or start a second shell process.
#pragma once

#include <string>
#include <string_view>

#include "webshell/app.hpp"

namespace pelko {

// Runs in a task: every window operation travels to the main thread.
void pelko_window_ctl(const webshell::Invoke& call);
// Runs in a task.
void pelko_open_window(const webshell::Invoke& call);
// Runs on the main thread.
void pelko_open_app_window(const webshell::Invoke& call);

// The title of a further window when the page gives none: the maker's word.
inline constexpr std::string_view kFurtherWindowTitle = "\u067e\u0644\u06a9\u0648";

// The initialization script of a further window: the built-in panel address
// (as the parser writes it) as __QV_PANEL_URL, then the bridge script.
std::string further_window_init_script(const std::string& panel_address);

}  // namespace pelko
