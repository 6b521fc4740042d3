// Window operations: callable from any thread, carried out on the main
// thread, each answering success or a failure text.
#include <chrono>

#include "address_check.hpp"
#include "app_state.hpp"
#include "window_parts.hpp"
#include "window_query.hpp"

namespace webshell {
namespace {

using detail::WindowState;

GtkWindow* gtk_window_of(WindowState& w) { return GTK_WINDOW(w.window); }

// Fixes the answer type to Status, so that an operation supplies just the body that works on the
// window.
Status op(const std::shared_ptr<WindowState>& window, std::function<Status(WindowState&)> body) {
  return detail::window_call<Status>(window, std::move(body));
}

// The count lets a failure be told from a replacement. A load that started at count 3 has
// load_request 3; one more request makes the count 4, and since 4 > 3, load_error_status passes
// the older load's failure on as replaced.
void load(WindowState& w, const std::string& url) {
  ++w.navigation_requests;
  webkit_web_view_load_uri(w.view, url.c_str());
}

// Takes back ownership of the heap-allocated callback, so it is freed after its one call, whether
// the clearing worked or not.
void on_cleared(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::function<void(Status)>> done(static_cast<std::function<void(Status)>*>(data));
  GError* error = nullptr;
  const gboolean ok =
      webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
  detail::GErrorPtr owned(error);
  (*done)(ok ? Status{} : Status(Error{error ? error->message : "clearing browsing data failed"}));
}

}  // namespace

const std::string& Window::label() const { return state_->label; }

// The window refers to its application weakly, so once that is gone the App is built from a null
// pointer.
App Window::app() const { return App(state_->app.lock()); }

Status Window::show() const {
  return op(state_, [](WindowState& w) -> Status {
    gtk_widget_show(w.window);
    return {};
  });
}

Status Window::hide() const {
  return op(state_, [](WindowState& w) -> Status {
    gtk_widget_hide(w.window);
    return {};
  });
}

// Presenting also shows a hidden window and restores a minimized one, not just raises it.
Status Window::focus() const {
  return op(state_, [](WindowState& w) -> Status {
    gtk_window_present(gtk_window_of(w));
    return {};
  });
}

// Takes one of two routes. On the main thread the destruction is posted, so success means only
// that it is queued and the window still exists on return. Other callers go through op and get the
// status of the destruction itself.
Status Window::close() const {
  const auto destroy = [window = state_](WindowState& w) -> Status {
    // Listeners hear the request first, as when the user closes the window.
    detail::notify_window_event(window, WindowEvent{WindowEvent::Kind::close_requested});
    // Read after the listeners ran, since one of them may have brought the window down.
    if (w.window != nullptr) gtk_widget_destroy(w.window);
    return {};
  };
  const auto app = state_ ? state_->app.lock() : nullptr;
  if (app && detail::on_main_thread(*app) && !state_->closed) {
    // On the main thread the caller may be inside a signal of this very
    // webview (a page command): the window goes from the loop, right after.
    const bool posted = detail::post_to_main(*app, [window = state_, destroy]() {
      // Two closes in a row can both be queued; the second must not notify or destroy again.
      if (window->window != nullptr) destroy(*window);
    });
    return posted ? Status{} : Status(Error{detail::loop_gone_text()});
  }
  return op(state_, destroy);
}

Status Window::set_decorations(bool on) const {
  return op(state_, [on](WindowState& w) -> Status {
    gtk_window_set_decorated(gtk_window_of(w), on);
    return {};
  });
}

Status Window::maximize() const {
  return op(state_, [](WindowState& w) -> Status {
    gtk_window_maximize(gtk_window_of(w));
    return {};
  });
}

Status Window::unmaximize() const {
  return op(state_, [](WindowState& w) -> Status {
    gtk_window_unmaximize(gtk_window_of(w));
    return {};
  });
}

Status Window::set_fullscreen(bool on) const {
  return op(state_, [on](WindowState& w) -> Status {
    if (on) {
      gtk_window_fullscreen(gtk_window_of(w));
    } else {
      gtk_window_unfullscreen(gtk_window_of(w));
    }
    return {};
  });
}

// A size set here may take effect later, when the window manager applies it, so success does not
// mean the window already has it.
Status Window::set_inner_size(double width, double height) const {
  // Written as a negation so that NaN, which fails both comparisons, is refused too.
  if (!(width >= 1 && height >= 1)) return Error{"window size must be at least 1 x 1"};
  return op(state_, [width, height](WindowState& w) -> Status {
    // Adding a half and truncating rounds to nearest for these positive values: 799.5 gives 800,
    // 799.4 gives 799.
    const int wi = static_cast<int>(width + 0.5);
    const int hi = static_cast<int>(height + 0.5);
    // GTK sizes are logical pixels already. An unresizable window follows
    // its child's request.
    if (!gtk_window_get_resizable(gtk_window_of(w))) gtk_widget_set_size_request(GTK_WIDGET(w.view), wi, hi);
    gtk_window_resize(gtk_window_of(w), wi, hi);
    // Remembered because gtk_window_get_size may still report the old size; center_window prefers
    // this one, so centering right after a resize uses the new size.
    w.requested_size = {wi, hi};
    return {};
  });
}

Status Window::center() const {
  return op(state_, [](WindowState& w) { return detail::center_window(w); });
}

Result<std::string> Window::url() const {
  return detail::window_call<Result<std::string>>(state_, [](WindowState& w) -> Result<std::string> {
    const char* uri = webkit_web_view_get_uri(w.view);
    if (uri == nullptr) return Error{"window " + w.label + " has no address"};
    return std::string(uri);
  });
}

Status Window::navigate(const std::string& text) const {
  const auto address = detail::loadable_address(text);
  if (!address) return Error{"invalid address: " + text};
  return op(state_, [url = *address](WindowState& w) -> Status {
    // During a clear the address is only parked, and the last clear to finish loads it. A later
    // navigate overwrites an earlier one, so just the newest address is opened.
    if (w.pending_clears > 0) {
      w.deferred_navigation = url;
    } else {
      load(w, url);
    }
    return {};
  });
}

// Clears all website data of the view's data manager. The pending count and the parked address are
// touched on the main thread only, by this body, its callback and navigate, which is why they need
// no lock.
Status Window::clear_browsing_data() const {
  const auto window = state_;
  const auto app = window ? window->app.lock() : nullptr;
  if (!app) return Error{"no such window"};
  // Started on the main thread; a caller on another thread waits for the
  // result, the main thread does not (it runs the loop that finishes it).
  auto promise = std::make_shared<std::promise<Status>>();
  auto future = promise->get_future();
  const bool waits = !detail::on_main_thread(*app);
  const Status started = op(window, [window, promise](WindowState& w) -> Status {
    // Counted before the clearing starts, so that a navigate arriving from now on is parked.
    ++w.pending_clears;
    WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(w.view);
    // Lives on the heap because the clearing ends after this body has returned; on_cleared deletes
    // it. It holds the window state and the promise, so both outlast a caller that gave up
    // waiting.
    auto* done = new std::function<void(Status)>([window, promise](Status result) {
      // With two clears running the count is 2: the first to end leaves 1 and loads nothing, the
      // second reaches 0 and opens the parked address. This happens after a failed clear as well.
      if (--window->pending_clears == 0 && window->deferred_navigation) {
        const std::string url = std::move(*window->deferred_navigation);
        window->deferred_navigation.reset();
        if (window->view != nullptr) load(*window, url);
      }
      promise->set_value(std::move(result));
    });
    // A time span of 0 means data of whatever age.
    webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, on_cleared, done);
    return {};
  });
  // On the main thread success means the clearing has started, not that it is done.
  if (!started || !waits) return started;
  // The engine answers from the event loop; should the loop end first, the
  // answer never comes and the caller gets the loop-gone text instead.
  while (future.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    // Taken anew in each round and not held during the wait, because run needs this mutex to move
    // the phase to gone.
    std::lock_guard lock(app->loop_mutex);
    if (app->phase == detail::LoopPhase::gone) return Error{detail::loop_gone_text()};
  }
  return future.get();
}

// The generation is read in the body itself, so the script goes to whichever document is current
// when the body runs. Its value and its exceptions are not reported back.
Status Window::eval(const std::string& script) const {
  return op(state_, [script](WindowState& w) -> Status {
    detail::evaluate_in_document(w, w.generation, script);
    return {};
  });
}

Status Window::on_window_event(std::function<void(const Window&, const WindowEvent&)> listener) const {
  if (!state_) return Error{"no such window"};
  // An empty function would throw when called, so it is refused at registration.
  if (!listener) return Error{"no listener"};
  if (state_->closed) return Error{detail::window_closed_text(state_->label)};
  std::lock_guard lock(state_->mutex);
  state_->listeners.push_back(std::move(listener));
  return {};
}

// The closure is posted even from the main thread, so it has not run when this returns; success
// means it is queued. The posted call keeps the state alive until then.
Status Window::with_webview(std::function<void(NativeWebView&)> closure) const {
  if (!state_) return Error{"no such window"};
  const auto app = state_->app.lock();
  if (!app || state_->closed) return Error{detail::window_closed_text(state_->label)};
  const bool posted = detail::post_to_main(*app, [window = state_, closure = std::move(closure)]() {
    // The window may have closed while the call was queued; the closure is then dropped without a
    // report.
    if (window->window == nullptr) return;
    closure(*window->native);
  });
  if (!posted) return Error{detail::loop_gone_text()};
  return {};
}

}  // namespace webshell

namespace webshell {

// The name is copied into a string because the body may run on another thread than the one that
// owns the view's text.
Result<Json> Window::query(std::string_view what) const {
  return detail::window_call<Result<Json>>(
      state_, [what = std::string(what)](detail::WindowState& w) { return detail::query_window(w, what); });
}

}  // namespace webshell
