/*
 * Answers questions about a window, its webview and the monitors as JSON, read from GTK and GDK at
 * each call with nothing cached. query_window picks the answer by name, while the functions after
 * it serve a monitor lookup by point and the webview's own geometry. GDK measures in logical
 * pixels, so sizes and positions pass through size_json and point_json, which multiply them by a
 * scale factor. A window that is not realized has no GdkWindow, and the queries that need one fall
 * back to another source or to zero. As GTK calls, they belong on the main thread, where
 * Window::query brings them through window_call.
 */
#include "window_query.hpp"

#include <cmath>
#include <cstring>

namespace webshell::detail {
namespace {

int scale_of(WindowState& w) { return gtk_widget_get_scale_factor(w.window); }

// Turns logical into device pixels: 800 x 600 at scale 2 gives 1600 x 1200.
Json size_json(int width, int height, int scale) {
  return {{"width", width * scale}, {"height", height * scale}};
}

Json point_json(int x, int y, int scale) { return {{"x", x * scale}, {"y", y * scale}}; }

// Uses the monitor's own scale, which may differ from the window's. No monitor gives JSON null,
// and a monitor without a model gets a null name.
Json monitor_json(GdkMonitor* monitor) {
  if (monitor == nullptr) return nullptr;
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry{};
  GdkRectangle work{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  return {
      {"name", model ? Json(model) : Json(nullptr)},
      {"size", size_json(geometry.width, geometry.height, scale)},
      {"position", point_json(geometry.x, geometry.y, scale)},
      {"scaleFactor", scale},
      {"workArea",
       {{"position", point_json(work.x, work.y, scale)},
        {"size", size_json(work.width, work.height, scale)}}},
  };
}

// Before the window is realized it is on no monitor yet, so the primary one stands in, then the
// first, since a display need not name a primary. The result can still be null, which monitor_json
// accepts.
GdkMonitor* current_monitor(WindowState& w) {
  GdkDisplay* display = gtk_widget_get_display(w.window);
  GdkWindow* gdk_window = gtk_widget_get_window(w.window);
  if (gdk_window != nullptr) return gdk_display_get_monitor_at_window(display, gdk_window);
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  return primary ? primary : gdk_display_get_monitor(display, 0);
}

// With no GdkWindow no flag is set, so the queries built on these flags answer false.
GdkWindowState gdk_state(WindowState& w) {
  GdkWindow* gdk_window = gtk_widget_get_window(w.window);
  return gdk_window ? gdk_window_get_state(gdk_window) : GdkWindowState{};
}

// The preference setting decides first, then the theme's name: Adwaita-dark counts as dark,
// Adwaita does not. The match is case-sensitive and at the end of the name only.
bool dark_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return false;
  gboolean prefer_dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme,
               nullptr);
  // g_object_get returns a copy of the name, which must be freed on both returns below.
  GCharPtr owned(theme);
  if (prefer_dark) return true;
  return theme != nullptr && g_str_has_suffix(theme, "-dark");
}

}  // namespace

// Names must match exactly; an unknown one is an error, not a null answer. The scale and the state
// flags are read once up front for the branches that use them.
Result<Json> query_window(WindowState& w, std::string_view what) {
  GtkWindow* window = GTK_WINDOW(w.window);
  const int scale = scale_of(w);
  const GdkWindowState state = gdk_state(w);
  if (what == "inner_size") {
    GtkAllocation allocation{};
    gtk_widget_get_allocation(GTK_WIDGET(w.view), &allocation);
    // Until the window is realized the view has no real allocation, so the size the window is due
    // to get is reported.
    if (!gtk_widget_get_realized(w.window))
      gtk_window_get_size(window, &allocation.width, &allocation.height);
    return size_json(allocation.width, allocation.height, scale);
  }
  if (what == "outer_size") {
    GdkWindow* gdk_window = gtk_widget_get_window(w.window);
    // There is no frame to measure yet, so this answer leaves out the window manager's borders and
    // title bar.
    if (gdk_window == nullptr) {
      int width = 0;
      int height = 0;
      gtk_window_get_size(window, &width, &height);
      return size_json(width, height, scale);
    }
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk_window, &frame);
    return size_json(frame.width, frame.height, scale);
  }
  if (what == "inner_position") {
    GdkWindow* gdk_window = gtk_widget_get_window(w.window);
    int x = 0;
    int y = 0;
    // Without a GdkWindow the position stays 0, 0.
    if (gdk_window != nullptr) gdk_window_get_origin(gdk_window, &x, &y);
    return point_json(x, y, scale);
  }
  if (what == "outer_position") {
    GdkWindow* gdk_window = gtk_widget_get_window(w.window);
    GdkRectangle frame{};
    if (gdk_window != nullptr) gdk_window_get_frame_extents(gdk_window, &frame);
    return point_json(frame.x, frame.y, scale);
  }
  if (what == "scale_factor") return Json(scale);
  if (what == "current_monitor") return monitor_json(current_monitor(w));
  if (what == "primary_monitor")
    return monitor_json(gdk_display_get_primary_monitor(gtk_widget_get_display(w.window)));
  if (what == "available_monitors") {
    GdkDisplay* display = gtk_widget_get_display(w.window);
    Json all = Json::array();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      all.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    }
    return all;
  }
  if (what == "cursor_position") {
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(w.window));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) return Error{"no pointer device"};
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return point_json(x, y, scale);
  }
  if (what == "is_fullscreen") return Json((state & GDK_WINDOW_STATE_FULLSCREEN) != 0);
  if (what == "is_minimized") return Json((state & GDK_WINDOW_STATE_ICONIFIED) != 0);
  if (what == "is_maximized") return Json(gtk_window_is_maximized(window) != FALSE);
  if (what == "is_focused") return Json(gtk_window_is_active(window) != FALSE);
  if (what == "is_decorated") return Json(gtk_window_get_decorated(window) != FALSE);
  // One GTK flag answers both names, so a fixed-size window also reports that it cannot be
  // maximized.
  if (what == "is_resizable" || what == "is_maximizable")
    return Json(gtk_window_get_resizable(window) != FALSE);
  // Constant answers; no window state is consulted.
  if (what == "is_minimizable" || what == "is_closable" || what == "is_movable") return Json(true);
  // This is the widget's show flag, so a minimized or covered window still counts as visible.
  if (what == "is_visible") return Json(gtk_widget_get_visible(w.window) != FALSE);
  if (what == "is_enabled") return Json(gtk_widget_get_sensitive(w.window) != FALSE);
  if (what == "is_always_on_top") return Json((state & GDK_WINDOW_STATE_ABOVE) != 0);
  if (what == "is_on_all_workspaces") return Json((state & GDK_WINDOW_STATE_STICKY) != 0);
  if (what == "title") {
    const char* title = gtk_window_get_title(window);
    return Json(std::string(title ? title : ""));
  }
  if (what == "theme") return Json(std::string(dark_theme() ? "dark" : "light"));
  return Error{"unknown window query: " + std::string(what)};
}

// Finds the monitor that holds a point given in device pixels, comparing it with each geometry
// multiplied by that monitor's scale. The far edges are exclusive: with two monitors 1920 wide
// side by side at scale 1, x = 1919 is on the first and x = 1920 on the second. Where areas
// overlap the lowest index wins, and a point outside them all gives null.
Json monitor_at(WindowState& w, double x, double y) {
  GdkDisplay* display = gtk_widget_get_display(w.window);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle g{};
    gdk_monitor_get_geometry(monitor, &g);
    if (x >= g.x * scale && x < (g.x + g.width) * scale && y >= g.y * scale && y < (g.y + g.height) * scale) {
      return monitor_json(monitor);
    }
  }
  return nullptr;
}

// The same allocation that inner_size reports for a realized window.
Json webview_size(WindowState& w) {
  GtkAllocation allocation{};
  gtk_widget_get_allocation(GTK_WIDGET(w.view), &allocation);
  return size_json(allocation.width, allocation.height, scale_of(w));
}

// Relative to the window, not the screen; inner_position gives the screen position.
Json webview_position(WindowState& w) {
  // The webview fills its window: it sits at the window's client origin.
  GtkAllocation allocation{};
  gtk_widget_get_allocation(GTK_WIDGET(w.view), &allocation);
  return point_json(allocation.x, allocation.y, scale_of(w));
}

}  // namespace webshell::detail
