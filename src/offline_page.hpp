// The shell's own page for a failed navigation of the main window: it says
// the service cannot be reached, shows the engine's error status and goes
// back to the start address on its button and every 10 seconds.
#pragma once

#include <string>
#include <string_view>

#include "webshell/app.hpp"

namespace pelko {

// Replaces, in this order, & < > and " by their entities; the ampersand goes
// first so the later entities are not escaped again. Single quotes stay.
std::string html_escape(std::string_view text);

// "کدِ خطا · error " and the status as a signed decimal number.
std::string offline_error_line(int web_error_status);

// The offline page for `display_name`, a failure with `web_error_status`, and
// a retry that goes to exactly `start_url`.
std::string offline_page_html(std::string_view display_name, int web_error_status,
                              std::string_view start_url);

struct OfflinePageState {
  std::string display_name;
  std::string start_url;
};

// The navigation-completed handler: shows the offline page in `view` after
// every failed top-level navigation but a cancelled or replaced one (14).
void show_offline_page(webshell::NativeWebView& view, const OfflinePageState& state, bool success,
                       int web_error_status);

// Turns the engine's own error page off and registers show_offline_page for
// the life of `view`. Runs on the main thread, on the main window's webview.
void install_offline_page_handler(webshell::NativeWebView& view, std::string display_name,
                                  std::string start_url);

}  // namespace pelko
