// The event area: page listeners and events sent by pages.
#include "builtin/area_support.hpp"
#include "events.hpp"

namespace webshell::detail::builtin {
namespace {

// Event handlers simply return when this is false, so a failure must already have been answered
// here. `event` is written only on success.
bool read_event(const Caller& c, std::string& event) {
  auto name = take(c, c.call.args().text("event"));
  if (!name) return false;
  if (!valid_event_name(*name)) {
    c.call.reject(c.call.command() + ": invalid event name " + *name);
    return false;
  }
  event = std::move(*name);
  return true;
}

// A target is a window label, or an object that holds one.
std::optional<std::string> target_label(const Json& target) {
  // Both "main" and {"label": "main"} give "main"; an object without a string label gives none.
  if (target.is_string()) return target.get<std::string>();
  if (target.is_object()) {
    const auto label = target.find("label");
    if (label != target.end() && label->is_string()) return label->get<std::string>();
  }
  return std::nullopt;
}

}  // namespace

void event_listen(const Caller& c) {
  std::string event;
  if (!read_event(c, event)) return;
  auto handler = take(c, c.call.args().text("handler"));
  if (!handler) return;
  // The limit counts bytes: 64 are accepted, 65 are not.
  if (handler->empty() || handler->size() > 64) {
    c.call.reject(c.call.command() + ": invalid handler");
    return;
  }
  // The listener belongs to the document that asked; it ends with it.
  const std::uint64_t generation = c.window->generation;
  c.call.resolve(add_page_listener(c.app, *c.window, generation, std::move(event), std::move(*handler)));
}

void event_unlisten(const Caller& c) {
  std::string event;
  if (!read_event(c, event)) return;
  // Two layers: the outer one fails when the argument cannot be read, the inner one is empty when
  // it was not given. Each needs its own check before **id is read.
  auto id = take(c, c.call.args().opt_whole("eventId"));
  if (!id) return;
  if (!*id) {
    c.call.reject(c.call.command() + ": argument eventId is missing");
    return;
  }
  remove_page_listener(*c.window, event, **id);
  c.call.resolve(nullptr);
}

void event_emit(const Caller& c) {
  std::string event;
  if (!read_event(c, event)) return;
  const auto payload = c.call.args().value("payload");
  // No target label is passed here, unlike in event_emit_to. A payload that was left out is sent
  // as JSON null.
  const Status sent = emit_event(c.app, std::nullopt, event, payload ? *payload : Json(nullptr));
  if (!sent) return c.call.reject(sent.error());
  c.call.resolve(nullptr);
}

void event_emit_to(const Caller& c) {
  // The target is read before the event name, so a call with both wrong is rejected for its
  // target.
  auto target = take(c, c.call.args().value("target"));
  if (!target) return;
  const auto label = target_label(*target);
  if (!label) return c.call.reject(c.call.command() + ": argument target must be a window label");
  std::string event;
  if (!read_event(c, event)) return;
  const auto payload = c.call.args().value("payload");
  const Status sent = emit_event(c.app, *label, event, payload ? *payload : Json(nullptr));
  if (!sent) return c.call.reject(sent.error());
  c.call.resolve(nullptr);
}

}  // namespace webshell::detail::builtin
