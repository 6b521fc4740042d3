/*
 * Turns values into text for a page, with script_json doing the escaping for both replies and
 * event scripts. For example, reply_text(true, 5) gives {"ok":true,"value":5}.
 */
#include "page_calls.hpp"

namespace webshell::detail {

std::string script_json(const Json& value) {
  return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

std::string reply_text(bool ok, const Json& value) {
  const Json reply = {{"ok", ok}, {"value", value}};
  return script_json(reply);
}

std::string event_script(const std::string& handler, const std::string& event, std::uint64_t event_id,
                         const Json& payload) {
  const Json message = {{"event", event}, {"id", event_id}, {"payload", payload}};
  // The handler is passed as a string literal, not spliced in as code.
  return "window.__PELKO_IPC__.__event(" + script_json(handler) + "," + script_json(message) + ");";
}

}  // namespace webshell::detail
