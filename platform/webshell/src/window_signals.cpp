// The native window's signals: focus, size and position, close requests and
// destruction, which ends the loop with the last window.
#include <algorithm>
#include <cstdio>

#include "window_parts.hpp"

namespace webshell::detail {
namespace {

// Runs when GTK destroys the widget, while handles may still hold the WindowState. The null check
// lets the teardown run just once, and clearing both pointers first means that listeners called
// below already see a closed window.
void on_destroy(GtkWidget*, gpointer data) {
  const auto window = window_from(data);
  if (!window || window->window == nullptr) return;
  window->window = nullptr;
  window->view = nullptr;
  window->closed = true;
  window->page_listeners.clear();
  const auto app = window->app.lock();
  bool last = false;
  if (app) {
    std::lock_guard lock(app->mutex);
    auto& all = app->windows;
    all.erase(std::remove(all.begin(), all.end(), window), all.end());
    // Removal and the emptiness test share one lock, so two windows cannot both count as the last.
    last = all.empty();
  }
  // Sent after the app's mutex is released, so a listener may use the app, and before the
  // listeners are cleared, or none would hear of it.
  notify_window_event(window, WindowEvent{WindowEvent::Kind::destroyed});
  // Handlers often hold a handle of their window; dropping them ends the
  // cycle.
  window->navigation_completed = nullptr;
  {
    std::lock_guard lock(window->mutex);
    window->listeners.clear();
  }
  if (!app || !last) return;
  bool running = false;
  {
    std::lock_guard lock(app->loop_mutex);
    // A loop that is not running, or is already shutting down, is left alone, so its exit code is
    // not replaced by 0.
    running = app->phase == LoopPhase::running && !app->shutting_down;
  }
  if (running) quit_loop(*app, 0);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  if (const auto window = window_from(data)) {
    notify_window_event(window, WindowEvent{WindowEvent::Kind::close_requested});
  }
  // FALSE lets GTK's default handler destroy the widget, which leads to on_destroy; listeners thus
  // get close_requested before destroyed.
  return FALSE;  // the window closes
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  if (const auto window = window_from(data))
    notify_window_event(window, WindowEvent{WindowEvent::Kind::focused, true});
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  if (const auto window = window_from(data)) {
    notify_window_event(window, WindowEvent{WindowEvent::Kind::focused, false});
  }
  return FALSE;
}

// GTK sends one signal for both moves and resizes, so each pair is compared with the last one
// seen. Going from 800x600 to 1000x600 at the same place reports resized alone, and a repeated
// event reports nothing.
gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  const auto window = window_from(data);
  if (!window) return FALSE;
  const std::pair<int, int> size{event->width, event->height};
  const std::pair<int, int> position{event->x, event->y};
  if (window->last_size != size) {
    window->last_size = size;
    keep_centered(*window, event->width, event->height);
    notify_window_event(window, WindowEvent{WindowEvent::Kind::resized});
  }
  if (window->last_position != position) {
    window->last_position = position;
    notify_window_event(window, WindowEvent{WindowEvent::Kind::moved});
  }
  return FALSE;
}

}  // namespace

// The handler's data is a heap-held weak_ptr, so a connected signal does not keep the state alive.
// GLib runs the lambda when the closure goes away, which frees it.
gulong connect_window_signal(gpointer instance, const char* signal, GCallback callback,
                             const std::shared_ptr<WindowState>& window) {
  return g_signal_connect_data(
      instance, signal, callback, to_user_data(std::weak_ptr<WindowState>(window)),
      [](gpointer data, GClosure*) { destroy_user_data<std::weak_ptr<WindowState>>(data); }, GConnectFlags{});
}

// Gives null once the state is gone, so callers must test the result.
std::shared_ptr<WindowState> window_from(gpointer data) {
  return static_cast<std::weak_ptr<WindowState>*>(data)->lock();
}

void connect_window_events(GtkWidget* widget, const std::shared_ptr<WindowState>& state) {
  connect_window_signal(widget, "destroy", G_CALLBACK(on_destroy), state);
  connect_window_signal(widget, "delete-event", G_CALLBACK(on_delete), state);
  connect_window_signal(widget, "focus-in-event", G_CALLBACK(on_focus_in), state);
  connect_window_signal(widget, "focus-out-event", G_CALLBACK(on_focus_out), state);
  connect_window_signal(widget, "configure-event", G_CALLBACK(on_configure), state);
}

// Listeners are copied under the lock and called without it, so one may add listeners or close the
// window without deadlock. A listener added during the call hears only later events.
void notify_window_event(const std::shared_ptr<WindowState>& window, const WindowEvent& event) {
  std::vector<std::function<void(const Window&, const WindowEvent&)>> listeners;
  {
    std::lock_guard lock(window->mutex);
    listeners = window->listeners;
  }
  const Window handle(window);
  for (const auto& listener : listeners) {
    // An exception must not unwind through GTK's C frames, and one failing listener must not keep
    // the event from the rest.
    try {
      listener(handle, event);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "[webshell] window listener failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "[webshell] window listener failed\n");
    }
  }
}

}  // namespace webshell::detail
