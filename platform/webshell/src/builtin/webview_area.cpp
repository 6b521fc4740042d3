// The webview area: the list of webviews, their place and size, and the
// engine's inspector.
#include "builtin/area_support.hpp"
#include "window_query.hpp"

namespace webshell::detail::builtin {

// Without a label the calling window is meant. A null result means that the call has been
// answered, so callers only return.
std::shared_ptr<WindowState> target_window(const Caller& c) {
  auto label = take(c, c.call.args().opt_text("label"));
  if (!label) return nullptr;
  if (!*label) return c.window;
  std::lock_guard lock(c.app.mutex);
  for (const auto& window : c.app.windows) {
    // An entry whose native window is null counts as not found, so callers may use the native
    // window of a match.
    if (window->label == **label && window->window != nullptr) return window;
  }
  c.call.reject(c.call.command() + ": no window labelled " + **label);
  return nullptr;
}

void webview_get_all(const Caller& c) {
  Json all = Json::array();
  std::lock_guard lock(c.app.mutex);
  for (const auto& window : c.app.windows) {
    // A webview and its window share one label here, so both fields carry the same value.
    all.push_back({{"label", window->label}, {"windowLabel", window->label}});
  }
  c.call.resolve(std::move(all));
}

void webview_position(const Caller& c) {
  if (const auto window = target_window(c)) c.call.resolve(detail::webview_position(*window));
}

void webview_size(const Caller& c) {
  if (const auto window = target_window(c)) c.call.resolve(detail::webview_size(*window));
}

void webview_toggle_devtools(const Caller& c) {
  // Acts on the calling window; unlike the position and size commands it reads no label.
  WindowState& w = *c.window;
  WebKitSettings* settings = webkit_web_view_get_settings(w.view);
  // WebKit offers its inspector only with developer extras enabled, so the setting must come
  // before the show call.
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(w.view);
  if (w.devtools_open) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  w.devtools_open = !w.devtools_open;
  c.call.resolve(nullptr);
}

}  // namespace webshell::detail::builtin
