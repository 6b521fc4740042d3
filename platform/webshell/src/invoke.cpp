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
  // that asked, or to nobody. On the main thread with nothing queued there
  // before it, the answer goes at once, as a bare script message handler
  // answers, and saves the page a turn of the event loop per call.
  // Otherwise it queues behind what went before (an event that the command
  // emitted, say), so the page sees things in the order they happened.
  std::string text = detail::reply_text(ok, value);
  if (detail::on_main_thread(*app) && detail::main_queue_empty(*app)) return state->reply.send(text);
  (void)detail::post_to_main(*app, [state, text = std::move(text)]() { state->reply.send(text); });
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

const CallerPage& Invoke::page() const {
  static const CallerPage unknown;
  return state_->page ? *state_->page : unknown;
}

void Invoke::resolve(Json value) const { answer(state_, true, value); }

void Invoke::reject(const std::string& message) const { answer(state_, false, Json(message)); }

}  // namespace webshell
