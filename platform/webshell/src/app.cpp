// The application handle.
#include <cstdio>

#include "app_state.hpp"
#include "events.hpp"
#include "window_parts.hpp"

namespace webshell {

const AppConfig& App::config() const { return state_->context.config; }

const AppContext& App::context() const { return state_->context; }

Runtime& App::runtime() const { return *state_->runtime; }

Result<Window> App::build_window(WindowBuilder builder) const {
  if (!state_) return Error{"no application"};
  return detail::call_on_main<Result<Window>>(
      *state_, [state = state_, builder = std::move(builder)]() mutable -> Result<Window> {
        return detail::build_window_on_main(*state, std::move(builder));
      });
}

std::optional<Window> App::window(std::string_view label) const {
  if (!state_) return std::nullopt;
  std::lock_guard lock(state_->mutex);
  for (const auto& window : state_->windows) {
    if (window->label == label) return Window(window);
  }
  return std::nullopt;
}

std::vector<Window> App::windows() const {
  std::vector<Window> out;
  if (!state_) return out;
  std::lock_guard lock(state_->mutex);
  for (const auto& window : state_->windows) out.emplace_back(window);
  return out;
}

Status App::emit(const std::string& event, const Json& payload) const {
  if (!state_) return Error{"no application"};
  return detail::emit_event(*state_, std::nullopt, event, payload);
}

Status App::emit_to(const std::string& target, const std::string& event, const Json& payload) const {
  if (!state_) return Error{"no application"};
  return detail::emit_event(*state_, target, event, payload);
}

void App::listen(const std::string& event, std::function<void(const Json&)> listener) const {
  if (!state_ || !listener) return;
  std::lock_guard lock(state_->mutex);
  state_->native_listeners.emplace_back(event, std::move(listener));
}

Status App::exit(int code) const {
  if (!state_) return Error{"no application"};
  {
    std::lock_guard lock(state_->loop_mutex);
    if (state_->phase == detail::LoopPhase::gone) return Error{detail::loop_gone_text()};
    if (!state_->exit_code) state_->exit_code = code;
  }
  // Quitting from inside the loop: a quit before the loop has started would
  // be lost when it starts.
  const bool posted = detail::post_to_main(*state_, [state = state_]() {
    if (state->loop != nullptr) g_main_loop_quit(state->loop);
  });
  if (!posted) return Error{detail::loop_gone_text()};
  return {};
}

void App::cleanup_before_exit() const {
  if (!state_) return;
  std::fflush(stdout);
  std::fflush(stderr);
  // When the loop is gone its end has closed the windows already.
  (void)detail::call_on_main<Status>(*state_, [state = state_]() -> Status {
    detail::destroy_all_windows(*state);
    return {};
  });
}

bool App::manage_erased(std::type_index type, std::shared_ptr<void> value) const {
  std::lock_guard lock(state_->mutex);
  return state_->managed.emplace(type, std::move(value)).second;
}

std::shared_ptr<void> App::state_erased(std::type_index type) const {
  std::lock_guard lock(state_->mutex);
  const auto it = state_->managed.find(type);
  return it == state_->managed.end() ? nullptr : it->second;
}

}  // namespace webshell
