// The command channel: messages that the page API posts, checked for the
// invoke key and by the access authority, then routed to the built-in areas,
// the test driver's commands or the application's handler.
#include <cstdio>
#include <string_view>

#include "asset_scheme.hpp"
#include "builtin/areas.hpp"
#include "invoke_key.hpp"
#include "message_length.hpp"
#include "message_text.hpp"
#include "platform/url/url.hpp"
#include "webshell/page_api.hpp"
#include "window_parts.hpp"

namespace webshell::detail {
namespace {

constexpr std::string_view builtin_prefix = "plugin:";
constexpr std::size_t max_id_length = 64;

bool is_builtin(std::string_view command) {
  return command.substr(0, builtin_prefix.size()) == builtin_prefix;
}

// Ids are the page API's own: short texts of letters, digits and "-".
bool valid_id(const std::string& id) {
  if (id.empty() || id.size() > max_id_length) return false;
  for (const char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

void route(AppState& app, const Invoke& call, const std::string& command) {
  if (is_builtin(command)) {
    if (!builtin::dispatch(call, command.substr(builtin_prefix.size()))) call.reject(not_found_text(command));
    return;
  }
  if (app.test_options.extra_commands && app.test_options.extra_commands(call)) return;
  if (app.handler && app.handler(call)) return;
  call.reject(not_found_text(command));
}

void handle_command(AppState& app, const std::shared_ptr<WindowState>& window,
                    WebKitScriptMessageReply* reply, JSCValue* message_value, std::string id,
                    std::string command, Json args) {
  auto state = std::make_shared<InvokeState>();
  state->app = app.weak_from_this();
  state->window = window;
  state->command = command;
  state->payload = std::move(args);
  state->id = std::move(id);
  state->page = window->caller;
  state->reply.hold(reply, message_value, app);
  const Invoke call(state);

  const CallerPage& page = *state->page;
  const bool checked = is_builtin(command) || !page.local || app.context.own_permissions;
  if (checked) {
    const AccessRequest request{command,    window->label, window->label,
                                page.local, page.address,  page.url ? &*page.url : nullptr};
    if (!app.authority || !app.authority->allows(request)) {
      call.reject(refusal_text(command));
      return;
    }
  }
  try {
    route(app, call, command);
  } catch (const std::exception& e) {
    call.reject(command + ": " + e.what());
  } catch (...) {
    call.reject(command + ": failed");
  }
}

// Whose call this is. The origin of a call is the address of the document
// that made it, as the page API read it in that document (the script says
// why page scripts cannot bend it). The window's current address is no
// substitute: WebKit moves it to a navigation's provisional or redirected
// target while the old document still runs and calls, and a call that the
// old document posted may even arrive after the new one committed (another
// web process, another connection). So a document tells its address with a
// call whenever it changed, and the window keeps the last document that
// did, parsed once. A call without an address is that document's only when
// its id matches; a call of any other document is asked to tell its own
// address, so no call is ever checked against another document's.
enum class Caller { known, ask_again, malformed };

Caller note_caller(WindowState& window, const Json& message) {
  const auto doc = message.find("doc");
  if (doc == message.end() || !doc->is_string() || !valid_id(doc->get_ref<const std::string&>()))
    return Caller::malformed;
  const std::string& document = doc->get_ref<const std::string&>();
  const auto url = message.find("url");
  if (url == message.end()) {
    return window.caller && window.caller->document == document ? Caller::known : Caller::ask_again;
  }
  if (!url->is_string()) return Caller::malformed;
  const std::string& address = url->get_ref<const std::string&>();
  window.caller = std::make_shared<const CallerPage>(
      CallerPage{document, address, is_asset_url(address), platform::url::parse(address)});
  return Caller::known;
}

void ask_for_address(AppState& app, WebKitScriptMessageReply* reply, JSCValue* message_value) {
  PageReply answer;
  answer.hold(reply, message_value, app);
  answer.send(R"({"resend":true})");
}

// Anything but a well-formed call with the right key is dropped without a
// word: no effect, and the reply object goes unanswered (WebKit then settles
// the page's request with undefined, which the page API ignores). A message
// too long to read is dropped the same way: it is not known to carry the
// key, and an answer would tell any page what the shell reads; the page API
// refuses such a call itself, so its own callers learn why.
void take_message(JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  const auto window = window_from(data);
  if (!window || window->view == nullptr) return;
  const auto app = window->app.lock();
  if (!app) return;
  if (value == nullptr || !jsc_value_is_string(value)) return;
  // The length first, from the engine: converting and parsing cost many
  // times a message's size, which a page must not be able to make huge.
  const auto length = js_string_length(value);
  if (!length || *length > max_message_length) return;
  GCharPtr text(jsc_value_to_string(value));
  if (!text) return;
  Json parsed = parse_message_text(text.get());
  if (!parsed.is_object()) return;
  const auto key = parsed.find("key");
  if (key == parsed.end() || !key->is_string() ||
      !keys_equal(app->invoke_key, key->get_ref<const std::string&>())) {
    return;
  }
  switch (note_caller(*window, parsed)) {
    case Caller::known: break;
    case Caller::ask_again: return ask_for_address(*app, reply, value);
    case Caller::malformed: return;
  }
  const auto id = parsed.find("id");
  const auto cmd = parsed.find("cmd");
  if (id == parsed.end() || !id->is_string() || !valid_id(id->get_ref<const std::string&>())) return;
  if (cmd == parsed.end() || !cmd->is_string()) return;
  const auto args = parsed.find("args");
  Json payload = args == parsed.end() ? Json::object() : std::move(*args);
  handle_command(*app, window, reply, value, id->get<std::string>(), cmd->get<std::string>(),
                 std::move(payload));
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  take_message(value, reply, data);
  return TRUE;  // the channel's only handler
}

}  // namespace

void connect_command_channel(WebKitUserContentManager* manager, const std::shared_ptr<WindowState>& state) {
  const std::string signal = std::string("script-message-with-reply-received::") + message_channel;
  connect_window_signal(manager, signal.c_str(), G_CALLBACK(on_message), state);
}

}  // namespace webshell::detail
