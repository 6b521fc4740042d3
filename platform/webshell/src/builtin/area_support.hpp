// What the built-in areas share: the handler type and argument helpers.
// Built-in commands run on the main thread, in the message handler.
#pragma once

#include <optional>
#include <string>

#include "app_state.hpp"

namespace webshell::detail::builtin {

struct Caller {
  const Invoke& call;
  AppState& app;
  const std::shared_ptr<WindowState>& window;
};

using Handler = void (*)(const Caller&);

// Takes the value of `result`, or rejects the call with its error.
template <class T>
std::optional<T> take(const Caller& c, Result<T> result) {
  if (!result) {
    c.call.reject(result.error());
    return std::nullopt;
  }
  return std::move(result.value());
}

// The window a window or webview command is about: the one named by the
// optional `label` argument, else the caller's. Rejects when there is none.
std::shared_ptr<WindowState> target_window(const Caller& c);

// Handlers by area.
void app_name(const Caller& c);
void app_version(const Caller& c);
void app_identifier(const Caller& c);
void app_bundle_type(const Caller& c);
void app_shell_version(const Caller& c);
void app_supports_multiple_windows(const Caller& c);
void event_listen(const Caller& c);
void event_unlisten(const Caller& c);
void event_emit(const Caller& c);
void event_emit_to(const Caller& c);
void image_new(const Caller& c);
void image_from_bytes(const Caller& c);
void image_from_path(const Caller& c);
void image_rgba(const Caller& c);
void image_size(const Caller& c);
void resources_close(const Caller& c);
void path_resolve_directory(const Caller& c);
void path_resolve(const Caller& c);
void path_normalize(const Caller& c);
void path_join(const Caller& c);
void path_dirname(const Caller& c);
void path_extname(const Caller& c);
void path_basename(const Caller& c);
void path_is_absolute(const Caller& c);
void webview_get_all(const Caller& c);
void webview_position(const Caller& c);
void webview_size(const Caller& c);
void webview_toggle_devtools(const Caller& c);
void window_get_all(const Caller& c);
void window_query(const Caller& c);  // the read-only queries, by command name
void window_monitor_from_point(const Caller& c);
void window_toggle_maximize(const Caller& c);

}  // namespace webshell::detail::builtin
