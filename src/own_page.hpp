// Whether a call comes from the shell's own panel page in the main window.
#pragma once

#include <string_view>

#include "platform/url/url.hpp"
#include "webshell/app.hpp"

namespace pelko {

// The decision itself, for a window label and the calling document's
// address, parsed (none when it does not parse).
bool is_own_page_address(std::string_view label, const platform::url::Url* page);

// True when the window is labelled "main" and the document that made the
// call is an https page on the built-in panel address's host.
bool is_own_page(const webshell::Window& window, const webshell::CallerPage& page);

}  // namespace pelko
