// Read-only queries of a window's state (main thread).
#pragma once

#include <string_view>

#include "app_state.hpp"

namespace webshell::detail {

// `what` is one of: inner_size, outer_size, inner_position, outer_position,
// scale_factor, current_monitor, primary_monitor, available_monitors,
// cursor_position, is_fullscreen, is_minimized, is_maximized, is_focused,
// is_decorated, is_resizable, is_maximizable, is_minimizable, is_closable,
// is_visible, is_enabled, is_always_on_top, is_on_all_workspaces,
// is_movable, title, theme. Sizes and positions are physical pixels.
Result<Json> query_window(WindowState& window, std::string_view what);

// The monitor that holds the physical point (x, y), or null.
Json monitor_at(WindowState& window, double x, double y);

// Size and position of the window's webview in physical pixels.
Json webview_size(WindowState& window);
Json webview_position(WindowState& window);

}  // namespace webshell::detail
