// One page command: its data, the calling window, and its single reply,
// which any thread may give.
#include "app_state.hpp"
#include "page_calls.hpp"
#include "window_parts.hpp"

namespace webshell {
namespace {

void answer(const std::shared_ptr<detail::InvokeState>& state, bool ok, const Json& value) {
  if (!state || state->answered.exchange(true)) return;
  const auto app = state->app.lock();
  if (!app) return;
  std::string script = detail::reply_script(state->id, ok, value);
  // The reply reaches the document that asked, or nobody.
  (void)detail::post_to_main(
      *app, [window = state->window, generation = state->generation, script = std::move(script)]() {
        if (const auto live = window.lock()) detail::evaluate_in_document(*live, generation, script);
      });
}

}  // namespace

const std::string& Invoke::command() const { return state_->command; }

const Json& Invoke::payload() const { return state_->payload; }

App Invoke::app() const { return App(state_->app.lock()); }

Result<Window> Invoke::window() const {
  auto window = state_->window.lock();
  if (!window || window->closed) return Error{"the calling webview belongs to no window"};
  return Window(std::move(window));
}

void Invoke::resolve(Json value) const { answer(state_, true, value); }

void Invoke::reject(const std::string& message) const { answer(state_, false, Json(message)); }

}  // namespace webshell
