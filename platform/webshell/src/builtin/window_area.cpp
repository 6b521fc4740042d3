// The window area: read-only window queries, the list of windows and the
// maximize toggle of the window's own title bar.
#include "builtin/area_support.hpp"
#include "window_query.hpp"

namespace webshell::detail::builtin {

void window_get_all(const Caller& c) {
  Json labels = Json::array();
  // The list is shared application state, so the lock is held while it is read.
  std::lock_guard lock(c.app.mutex);
  for (const auto& window : c.app.windows) labels.push_back(window->label);
  c.call.resolve(std::move(labels));
}

void window_query(const Caller& c) {
  const auto window = target_window(c);
  if (!window) return;
  const std::string& command = c.call.command();
  // Cuts the command down to the query name: "plugin:window|title" becomes "title". One handler
  // can thus serve all the queries that dispatch sends here.
  const std::string what = command.substr(command.find('|') + 1);
  auto result = query_window(*window, what);
  if (!result) return c.call.reject(c.call.command() + ": " + result.error());
  c.call.resolve(std::move(result.value()));
}

void window_monitor_from_point(const Caller& c) {
  auto x = take(c, c.call.args().opt_number("x"));
  if (!x) return;
  auto y = take(c, c.call.args().opt_number("y"));
  if (!y) return;
  // This tests whether the arguments were given, not their values, so the point 0, 0 is valid.
  if (!*x || !*y) return c.call.reject(c.call.command() + ": arguments x and y are required");
  c.call.resolve(monitor_at(*c.window, **x, **y));
}

void window_toggle_maximize(const Caller& c) {
  const auto window = target_window(c);
  if (!window) return;
  GtkWindow* gtk = GTK_WINDOW(window->window);
  // A window that cannot be resized is left as it is, and the call still succeeds with null, so
  // the page cannot tell from the answer whether anything changed.
  if (gtk_window_get_resizable(gtk)) {
    if (gtk_window_is_maximized(gtk)) {
      gtk_window_unmaximize(gtk);
    } else {
      gtk_window_maximize(gtk);
    }
  }
  c.call.resolve(nullptr);
}

}  // namespace webshell::detail::builtin
