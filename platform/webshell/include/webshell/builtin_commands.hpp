// The window shell's built-in page command areas and the names of their
// commands. The permission catalogues and the access table are derived from
// these lists, and the shell's own command areas answer under these names.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace webshell {

// Compile-time tables name the commands of each built-in area and mark which of them that area's
// default set grants. One constant array per area holds the commands, and a final table pairs each
// area name with a view of its array, which builtin_areas() hands out as a span. A reader walks
// areas, then commands, and joins the two names to get the full command name. Everything is
// constant data with static storage, so the views stay valid for the whole run and nothing needs
// setting up first.
struct BuiltinCommand {
  // The bare name, without the area prefix. It is unique only within its area: "new" stands in
  // image, menu and tray, so a lookup needs the area as well.
  std::string_view name;
  bool in_default_set;  // granted by the area's "default" set
};

struct BuiltinArea {
  std::string_view name;  // "app", "event", ... as in "plugin:<area>|<command>"
  // A view, not a copy: the array behind it must outlive the area, which the inline constexpr
  // arrays below do.
  std::span<const BuiltinCommand> commands;
};

namespace builtin {

// The array size is written by hand and must follow the list. One entry too many does not compile,
// but a size left too high compiles and adds trailing entries with an empty name and false. Here 8
// entries are in the default set and 7 are not.
inline constexpr std::array<BuiltinCommand, 15> app_commands{{
    {"name", true},
    {"version", true},
    {"identifier", true},
    {"bundle_type", true},
    {"shell_version", true},
    {"supports_multiple_windows", true},
    {"register_listener", true},
    {"remove_listener", true},
    {"show_application", false},
    {"hide_application", false},
    {"set_app_theme", false},
    {"set_dock_visibility", false},
    {"data_store_identifiers", false},
    {"remove_data_store", false},
    {"default_window_icon", false},
}};

// Every command here is in the default set, emitting as well as listening.
inline constexpr std::array<BuiltinCommand, 4> event_commands{{
    {"listen", true},
    {"unlisten", true},
    {"emit", true},
    {"emit_to", true},
}};

inline constexpr std::array<BuiltinCommand, 5> image_commands{{
    {"new", true},
    {"from_bytes", true},
    {"from_path", true},
    {"rgba", true},
    {"size", true},
}};

// Setters are in the default set here, unlike those of app, webview and window, so the flag cannot
// be inferred from a "set_" prefix.
inline constexpr std::array<BuiltinCommand, 22> menu_commands{{
    {"new", true},
    {"create_default", true},
    {"append", true},
    {"prepend", true},
    {"insert", true},
    {"remove", true},
    {"remove_at", true},
    {"items", true},
    {"get", true},
    {"popup", true},
    {"set_as_app_menu", true},
    {"set_as_window_menu", true},
    {"set_as_windows_menu", true},
    {"set_as_help_menu", true},
    {"item_text", true},
    {"set_item_text", true},
    {"item_is_enabled", true},
    {"set_item_enabled", true},
    {"item_is_checked", true},
    {"set_item_checked", true},
    {"set_item_accelerator", true},
    {"set_item_icon", true},
}};

inline constexpr std::array<BuiltinCommand, 8> path_commands{{
    {"resolve_directory", true},
    {"resolve", true},
    {"normalize", true},
    {"join", true},
    {"dirname", true},
    {"extname", true},
    {"basename", true},
    {"is_absolute", true},
}};

// "close" also occurs in webview and window, where it is outside the default set. The default set
// here therefore covers "plugin:resources|close" but not "plugin:window|close".
inline constexpr std::array<BuiltinCommand, 1> resources_commands{{
    {"close", true},
}};

// "set_icon" is true here and false in the window area; the two flags are independent.
inline constexpr std::array<BuiltinCommand, 12> tray_commands{{
    {"new", true},
    {"get_by_id", true},
    {"remove_by_id", true},
    {"set_icon", true},
    {"set_menu", true},
    {"set_tooltip", true},
    {"set_label", true},
    {"set_visible", true},
    {"set_icon_as_template", true},
    {"set_menu_on_left_click", true},
    {"set_icon_folder", true},
    {"icon_rect", true},
}};

// Only the first 4 of the 18 are in the default set. "set_size", "set_position", "set_focus" and
// "close" recur in the window area as separate commands, so a change to one list does not carry
// over to the other.
inline constexpr std::array<BuiltinCommand, 18> webview_commands{{
    {"get_all_webviews", true},
    {"webview_position", true},
    {"webview_size", true},
    {"internal_toggle_devtools", true},
    {"create_webview", false},
    {"create_webview_window", false},
    {"set_size", false},
    {"set_position", false},
    {"set_focus", false},
    {"close", false},
    {"reparent", false},
    {"print", false},
    {"set_zoom", false},
    {"set_auto_resize", false},
    {"set_webview_background_color", false},
    {"clear_browsing_data", false},
    {"show_webview", false},
    {"hide_webview", false},
}};

// The two groups hold 28 default and 50 other commands, 78 together. Only the flag on each entry
// counts; moving an entry between the groups changes nothing by itself.
inline constexpr std::array<BuiltinCommand, 78> window_commands{{
    // Read-only queries and the internal maximise toggle: the default set.
    {"get_all_windows", true},
    {"inner_position", true},
    {"outer_position", true},
    {"inner_size", true},
    {"outer_size", true},
    {"scale_factor", true},
    {"current_monitor", true},
    {"primary_monitor", true},
    {"monitor_from_point", true},
    {"available_monitors", true},
    {"cursor_position", true},
    {"is_fullscreen", true},
    {"is_minimized", true},
    {"is_maximized", true},
    {"is_focused", true},
    {"is_decorated", true},
    {"is_resizable", true},
    {"is_maximizable", true},
    {"is_minimizable", true},
    {"is_closable", true},
    {"is_visible", true},
    {"is_enabled", true},
    {"is_always_on_top", true},
    {"is_on_all_workspaces", true},
    {"is_movable", true},
    {"title", true},
    {"theme", true},
    {"internal_toggle_maximize", true},
    // Everything that changes a window.
    {"create", false},
    {"center", false},
    {"request_user_attention", false},
    {"set_resizable", false},
    {"set_enabled", false},
    {"set_maximizable", false},
    {"set_minimizable", false},
    {"set_closable", false},
    {"set_movable", false},
    {"set_title", false},
    {"maximize", false},
    {"unmaximize", false},
    {"toggle_maximize", false},
    {"minimize", false},
    {"unminimize", false},
    {"show", false},
    {"hide", false},
    {"close", false},
    {"destroy", false},
    {"set_decorations", false},
    {"set_shadow", false},
    {"set_effects", false},
    {"set_always_on_top", false},
    {"set_always_on_bottom", false},
    {"set_content_protected", false},
    {"set_size", false},
    {"set_min_size", false},
    {"set_max_size", false},
    {"set_size_constraints", false},
    {"set_position", false},
    {"set_fullscreen", false},
    {"set_focus", false},
    {"set_focusable", false},
    {"set_skip_taskbar", false},
    {"set_cursor_grab", false},
    {"set_cursor_visible", false},
    {"set_cursor_icon", false},
    {"set_cursor_position", false},
    {"set_ignore_cursor_events", false},
    {"start_dragging", false},
    {"start_resize_dragging", false},
    {"set_progress_bar", false},
    {"set_badge_count", false},
    {"set_badge_label", false},
    {"set_overlay_icon", false},
    {"set_icon", false},
    {"set_visible_on_all_workspaces", false},
    {"set_title_bar_style", false},
    {"set_theme", false},
    {"set_window_background_color", false},
}};

// Must stand after the arrays it views. A new command array stays out of builtin_areas() until it
// gets a row here and the size 9 is raised.
inline constexpr std::array<BuiltinArea, 9> areas{{
    {"app", app_commands},
    {"event", event_commands},
    {"image", image_commands},
    {"menu", menu_commands},
    {"path", path_commands},
    {"resources", resources_commands},
    {"tray", tray_commands},
    {"webview", webview_commands},
    {"window", window_commands},
}};

}  // namespace builtin

// The nine areas in the order of their permission catalogues.
inline std::span<const BuiltinArea> builtin_areas() { return builtin::areas; }

}  // namespace webshell
