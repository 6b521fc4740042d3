// Application-wide events: native listeners and page listeners.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app_state.hpp"

namespace webshell::detail {

// Event names: letters, digits and "-", "/", ":", "_" ("pelko://update-progress").
bool valid_event_name(std::string_view name);

// Delivers `event` to the page listeners of every window, or of the window
// labelled `target`, and (for every window) to the native listeners.
Status emit_event(AppState& app, const std::optional<std::string>& target, const std::string& event,
                  const Json& payload);

// Page listeners of one document (main thread).
std::uint64_t add_page_listener(AppState& app, WindowState& window, std::uint64_t generation,
                                std::string event, std::string handler);
void remove_page_listener(WindowState& window, std::string_view event, std::uint64_t event_id);

}  // namespace webshell::detail
