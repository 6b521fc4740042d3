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
  // WebKit's reply object is the main thread's; it goes back to the page
  // that asked, or to nobody.
  (void)detail::post_to_main(*app,
                             [state, text = detail::reply_text(ok, value)]() { state->reply.send(text); });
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
