// Template part of app_state.hpp: calls carried out on the main thread.
#pragma once

#include <exception>
#include <future>

namespace webshell::detail {

template <class R>
R call_on_main(AppState& app, std::function<R()> fn) {
  if (on_main_thread(app)) {
    {
      std::lock_guard lock(app.loop_mutex);
      if (app.phase == LoopPhase::gone) return R(Error{loop_gone_text()});
    }
    return fn();
  }
  auto promise = std::make_shared<std::promise<R>>();
  std::future<R> future = promise->get_future();
  const bool posted = post_to_main(app, [promise, fn = std::move(fn)]() { promise->set_value(fn()); });
  if (!posted) return R(Error{loop_gone_text()});
  try {
    return future.get();
  } catch (const std::future_error&) {
    // The message was dropped unrun because the loop ended meanwhile.
    return R(Error{loop_gone_text()});
  }
}

template <class R>
R window_call(const std::shared_ptr<WindowState>& window, std::function<R(WindowState&)> op) {
  if (!window) return R(Error{"no such window"});
  const auto app = window->app.lock();
  if (!app || window->closed) return R(Error{window_closed_text(window->label)});
  return call_on_main<R>(*app, [window, op = std::move(op)]() -> R {
    if (window->window == nullptr) return R(Error{window_closed_text(window->label)});
    return op(*window);
  });
}

}  // namespace webshell::detail
