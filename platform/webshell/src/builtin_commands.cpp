// The sizes of the built-in areas and of their default sets are fixed by the
// permission catalogues built from them; a change to a list shows here first.
#include "webshell/builtin_commands.hpp"

#include <algorithm>

namespace webshell::builtin {

namespace {

constexpr std::size_t default_count(std::span<const BuiltinCommand> commands) {
  return static_cast<std::size_t>(std::count_if(commands.begin(), commands.end(),
                                                [](const BuiltinCommand& c) { return c.in_default_set; }));
}

static_assert(default_count(app_commands) == 8);
static_assert(default_count(event_commands) == 4);
static_assert(default_count(image_commands) == 5);
static_assert(default_count(menu_commands) == 22);
static_assert(default_count(path_commands) == 8);
static_assert(default_count(resources_commands) == 1);
static_assert(default_count(tray_commands) == 12);
static_assert(default_count(webview_commands) == 4);
static_assert(default_count(window_commands) == 28);

}  // namespace

}  // namespace webshell::builtin
