// The event loop on the main thread: the set-up hook when it is ready, and
// its end, which closes the windows and answers every waiting caller.
#include <unistd.h>

#include <cstdio>

#include "app_state.hpp"

namespace webshell {
namespace {

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  ::_exit(1);
}

gboolean run_setup(gpointer data) {
  App app(*static_cast<App*>(data));
  const auto& hook = app.shared()->setup;
  if (!hook) return G_SOURCE_REMOVE;
  Status status;
  try {
    status = hook(app);
  } catch (const std::exception& e) {
    fatal(e.what());
  } catch (...) {
    fatal("the set-up hook failed");
  }
  if (!status) fatal(status.error());
  return G_SOURCE_REMOVE;
}

}  // namespace

int run(App& app) {
  const auto state = app.shared();
  if (!state) return 1;
  if (!detail::on_main_thread(*state)) {
    std::fprintf(stderr, "[webshell] run() must be called on the thread that built the application\n");
    return 1;
  }
  {
    std::lock_guard lock(state->loop_mutex);
    if (state->phase != detail::LoopPhase::not_started) return state->exit_code.value_or(0);
    state->phase = detail::LoopPhase::running;
  }
  // First thing once the loop runs, before any window exists.
  g_idle_add_full(G_PRIORITY_HIGH, run_setup, new App(app),
                  [](gpointer data) { delete static_cast<App*>(data); });
  g_main_loop_run(state->loop);

  {
    std::lock_guard lock(state->loop_mutex);
    state->shutting_down = true;
  }
  detail::destroy_all_windows(*state);
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(state->loop_mutex);
    state->phase = detail::LoopPhase::gone;
    for (detail::PostedCall* call : state->queued) dropped.push_back(detail::take_posted(call));
    state->queued.clear();
  }
  // Dropping the calls unrun answers their waiters with the loop-gone text.
  dropped.clear();
  std::lock_guard lock(state->loop_mutex);
  return state->exit_code.value_or(0);
}

}  // namespace webshell
