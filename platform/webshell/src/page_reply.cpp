/*
 * Keeps a script message's reply and context alive past the signal that delivered them, so the
 * answer can come later. hold takes a reference on each, send answers and gives both up, and the
 * destructor passes an unanswered pair to the main thread when it runs on another.
 */
#include "page_reply.hpp"

#include "app_state.hpp"

namespace webshell::detail {
namespace {

void release(WebKitScriptMessageReply* reply, JSCContext* context) {
  if (reply != nullptr) webkit_script_message_reply_unref(reply);
  if (context != nullptr) g_object_unref(context);
}

}  // namespace

void PageReply::hold(WebKitScriptMessageReply* reply, JSCValue* message_value, AppState& app) {
  // Holding again lets the earlier pair go unanswered.
  release(reply_, context_);
  reply_ = webkit_script_message_reply_ref(reply);
  // The context is borrowed from the value, so it needs a reference of its own.
  JSCContext* context = jsc_value_get_context(message_value);
  context_ = context ? JSC_CONTEXT(g_object_ref(context)) : nullptr;
  app_ = app.weak_from_this();
  main_thread_ = app.main_thread;
}

void PageReply::send(const std::string& text) {
  if (reply_ == nullptr) return;
  if (context_ != nullptr) {
    JSCValue* value = jsc_value_new_string(context_, text.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }
  release(reply_, context_);
  // Emptied so that a second send does nothing and the destructor does not unref twice.
  reply_ = nullptr;
  context_ = nullptr;
}

PageReply::~PageReply() {
  if (reply_ == nullptr && context_ == nullptr) return;
  if (std::this_thread::get_id() == main_thread_) {
    release(reply_, context_);
    return;
  }
  // WebKit objects are released on the main thread only; with the loop gone
  // they are left to the process's end.
  if (const auto app = app_.lock()) {
    (void)post_to_main(*app, [reply = reply_, context = context_]() { release(reply, context); });
  }
}

}  // namespace webshell::detail
