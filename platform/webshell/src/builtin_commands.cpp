#include "webshell/builtin_commands.hpp"

namespace webshell {

namespace {

constexpr std::array<BuiltinArea, 9> kAreas{{
    {"app", builtin::app_commands},
    {"event", builtin::event_commands},
    {"image", builtin::image_commands},
    {"menu", builtin::menu_commands},
    {"path", builtin::path_commands},
    {"resources", builtin::resources_commands},
    {"tray", builtin::tray_commands},
    {"webview", builtin::webview_commands},
    {"window", builtin::window_commands},
}};

}  // namespace

std::span<const BuiltinArea> builtin_areas() { return kAreas; }

}  // namespace webshell
