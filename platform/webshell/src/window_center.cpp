// Centering a window on its monitor's work area. A resize asked for just
// before reaches the window only later, once the window manager applied it
// (and may come out otherwise: size hints, the screen's size), so the
// window is centered for the size asked for at once and again for each
// size it takes shortly after.
#include <tuple>

#include "window_parts.hpp"

namespace webshell::detail {
namespace {

// Long enough for an unmaximize and a resize to arrive, short enough that a
// later resize by the user does not move the window.
constexpr gint64 follow_sizes_microseconds = 2 * G_USEC_PER_SEC;

}  // namespace

Status center_window(WindowState& w, int width, int height) {
  GdkDisplay* display = gtk_widget_get_display(w.window);
  GdkWindow* gdk_window = gtk_widget_get_window(w.window);
  GdkMonitor* monitor = gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window)
                                   : gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return Error{"window " + w.label + ": no monitor to center on"};
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  gtk_window_move(GTK_WINDOW(w.window), area.x + (area.width - width) / 2,
                  area.y + (area.height - height) / 2);
  return {};
}

Status center_window(WindowState& w) {
  int width = 0;
  int height = 0;
  gtk_window_get_size(GTK_WINDOW(w.window), &width, &height);
  if (w.requested_size) std::tie(width, height) = *w.requested_size;
  w.center_until = g_get_monotonic_time() + follow_sizes_microseconds;
  return center_window(w, width, height);
}

void keep_centered(WindowState& w, int width, int height) {
  if (w.center_until == 0) return;
  if (g_get_monotonic_time() > w.center_until) {
    w.center_until = 0;
    return;
  }
  (void)center_window(w, width, height);
}

}  // namespace webshell::detail
