// Whether a call comes from the shell's own panel page in the main window.
#pragma once

#include <string_view>

#include "webshell/app.hpp"

namespace pelko {

// The decision itself, for a window label and the webview's current address.
bool is_own_page_address(std::string_view label, std::string_view current_url);

// True when the window is labelled "main" and its webview currently shows an
// https page on the built-in panel address's host.
bool is_own_page(const webshell::Window& window);

}  // namespace pelko
