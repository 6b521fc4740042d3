// Routing of "plugin:<area>|<command>" to the built-in areas. Commands of the
// area lists that this shell cannot carry out answer with an error saying
// so; names outside the lists are not found.
#include <string>
#include <utility>

#include "builtin/area_support.hpp"
#include "builtin/areas.hpp"
#include "webshell/builtin_commands.hpp"

namespace webshell::detail::builtin {
namespace {

// Keys are the full "<area>|<command>" text, and the first equal key wins. An entry takes effect
// only if builtin_areas() lists the same name, because dispatch checks that list first. The app
// area's listener commands share the event area's handlers, so a change there affects both.
constexpr std::pair<std::string_view, Handler> handlers[] = {
    {"app|name", app_name},
    {"app|version", app_version},
    {"app|identifier", app_identifier},
    {"app|bundle_type", app_bundle_type},
    {"app|shell_version", app_shell_version},
    {"app|supports_multiple_windows", app_supports_multiple_windows},
    {"app|register_listener", event_listen},
    {"app|remove_listener", event_unlisten},
    {"event|listen", event_listen},
    {"event|unlisten", event_unlisten},
    {"event|emit", event_emit},
    {"event|emit_to", event_emit_to},
    {"image|new", image_new},
    {"image|from_bytes", image_from_bytes},
    {"image|from_path", image_from_path},
    {"image|rgba", image_rgba},
    {"image|size", image_size},
    {"resources|close", resources_close},
    {"path|resolve_directory", path_resolve_directory},
    {"path|resolve", path_resolve},
    {"path|normalize", path_normalize},
    {"path|join", path_join},
    {"path|dirname", path_dirname},
    {"path|extname", path_extname},
    {"path|basename", path_basename},
    {"path|is_absolute", path_is_absolute},
    {"webview|get_all_webviews", webview_get_all},
    {"webview|webview_position", webview_position},
    {"webview|webview_size", webview_size},
    {"webview|internal_toggle_devtools", webview_toggle_devtools},
    {"window|get_all_windows", window_get_all},
    {"window|monitor_from_point", window_monitor_from_point},
    {"window|internal_toggle_maximize", window_toggle_maximize},
};

// Both halves must match within one area: a command listed under another area does not count.
bool listed(std::string_view area, std::string_view command) {
  for (const BuiltinArea& a : builtin_areas()) {
    if (a.name != area) continue;
    for (const BuiltinCommand& c : a.commands) {
      if (c.name == command) return true;
    }
  }
  return false;
}

// Picks the window commands that window_query answers by name. The three names excluded here have
// their own entries in the handler table; a command outside the default set also goes on to that
// table.
bool is_window_query(std::string_view command) {
  for (const BuiltinCommand& c : webshell::builtin::window_commands) {
    if (c.name == command) {
      return c.in_default_set && command != "get_all_windows" && command != "monitor_from_point" &&
             command != "internal_toggle_maximize";
    }
  }
  return false;
}

}  // namespace

// True means that the call has been taken over, even if it was rejected. False leaves it
// unanswered, and the caller must then reject it as not found.
bool dispatch(const Invoke& call, std::string_view name) {
  const std::size_t bar = name.find('|');
  if (bar == std::string_view::npos) return false;
  const std::string_view area = name.substr(0, bar);
  const std::string_view command = name.substr(bar + 1);
  if (!listed(area, command)) return false;
  const std::string full = "plugin:" + std::string(name);
  if (area == "menu") {
    call.reject(full + ": menus are not offered by this shell");
    return true;
  }
  if (area == "tray") {
    call.reject(full + ": tray icons are not offered by this shell");
    return true;
  }
  // Both lookups can fail by the time a call is routed. They must succeed before Caller is built,
  // since it takes a reference to *app and the window's state.
  auto window = call.window();
  const auto app = call.app().shared();
  if (!window || !app) {
    call.reject(window ? std::string("the application is gone") : window.error());
    return true;
  }
  const Caller caller{call, *app, window->state()};
  // This comes before the table because the queries have no entries there; they would otherwise
  // end in the rejection below.
  if (area == "window" && is_window_query(command)) {
    window_query(caller);
    return true;
  }
  for (const auto& [key, handler] : handlers) {
    if (key == name) {
      handler(caller);
      return true;
    }
  }
  // The name is listed but has no handler. Returning true keeps route from rejecting the same call
  // again as not found.
  call.reject(full + ": not offered by this shell");
  return true;
}

}  // namespace webshell::detail::builtin
