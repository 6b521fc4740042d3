// Calls from any thread carried out on the main thread, and the event loop's
// end.
#include <cstdio>

#include "app_state.hpp"

namespace webshell::detail {

struct PostedCall {
  std::weak_ptr<AppState> app;
  std::function<void()> fn;
};

namespace {

gboolean run_posted(gpointer data) {
  auto* call = static_cast<PostedCall*>(data);
  const auto app = call->app.lock();
  if (!app) return G_SOURCE_REMOVE;
  std::function<void()> fn;
  {
    std::lock_guard lock(app->loop_mutex);
    if (app->queued.erase(call) == 0) return G_SOURCE_REMOVE;  // dropped when the loop ended
    fn = std::move(call->fn);
  }
  try {
    fn();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[webshell] main-thread call failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "[webshell] main-thread call failed\n");
  }
  return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) {
  auto* call = static_cast<PostedCall*>(data);
  std::function<void()> fn;
  if (const auto app = call->app.lock()) {
    std::lock_guard lock(app->loop_mutex);
    app->queued.erase(call);
    fn = std::move(call->fn);
  }
  delete call;
}

}  // namespace

std::function<void()> take_posted(PostedCall* call) { return std::move(call->fn); }

std::string loop_gone_text() { return "the event loop is not running"; }

std::string window_closed_text(const std::string& label) { return "window " + label + " is closed"; }

bool on_main_thread(const AppState& app) { return std::this_thread::get_id() == app.main_thread; }

bool post_to_main(AppState& app, std::function<void()> fn) {
  auto* call = new PostedCall{app.weak_from_this(), std::move(fn)};
  {
    std::lock_guard lock(app.loop_mutex);
    if (app.phase == LoopPhase::gone) {
      std::function<void()> dropped = std::move(call->fn);
      delete call;
      return false;
    }
    app.queued.insert(call);
  }
  // An idle source of its own rather than g_main_context_invoke, which would
  // run the call at once on the main thread: callers rely on "later".
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_posted, call, free_posted);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
  return true;
}

bool main_queue_empty(AppState& app) {
  std::lock_guard lock(app.loop_mutex);
  return app.queued.empty();
}

void destroy_all_windows(AppState& app) {
  std::vector<std::shared_ptr<WindowState>> windows;
  {
    std::lock_guard lock(app.mutex);
    windows = app.windows;
  }
  for (const auto& window : windows) {
    if (window->window != nullptr) gtk_widget_destroy(window->window);
  }
}

void quit_loop(AppState& app, int code) {
  {
    std::lock_guard lock(app.loop_mutex);
    if (!app.exit_code) app.exit_code = code;
  }
  if (app.loop != nullptr) g_main_loop_quit(app.loop);
}

AppState::~AppState() {
  // Threads that still wait for queued calls get the loop-gone answer.
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(loop_mutex);
    for (PostedCall* call : queued) dropped.push_back(take_posted(call));
    queued.clear();
  }
  dropped.clear();
  if (runtime) {
    // The last handle can be dropped by a task on a worker thread; a pool
    // cannot join itself, so another thread takes it down then.
    const bool on_pool = runtime->workers().get_executor().running_in_this_thread() ||
                         runtime->blocking_pool().get_executor().running_in_this_thread();
    if (on_pool) std::thread([rt = std::move(runtime)]() mutable { rt.reset(); }).detach();
  }
  // GTK and WebKit objects may be released on the main thread only; from
  // any other thread they are left to the process's end.
  if (std::this_thread::get_id() != main_thread) {
    (void)web_context.release();
    loop = nullptr;
  }
  if (loop != nullptr) g_main_loop_unref(loop);
}

}  // namespace webshell::detail
