// WebKit's answer channel for one page call: the reply object of the message
// and the script context its value came from. Answering settles the page's
// request with a text; letting it go unanswered settles it with undefined,
// which the page API treats as "no reply".
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <thread>

namespace webshell::detail {

struct AppState;

class PageReply {
 public:
  PageReply() = default;
  PageReply(const PageReply&) = delete;
  PageReply& operator=(const PageReply&) = delete;
  ~PageReply();

  // Keeps `reply` (borrowed from the message signal) until answered or
  // released (main thread).
  void hold(WebKitScriptMessageReply* reply, JSCValue* message_value, AppState& app);

  // Answers with the string `text` and lets the reply go (main thread).
  void send(const std::string& text);

 private:
  WebKitScriptMessageReply* reply_ = nullptr;
  JSCContext* context_ = nullptr;
  std::weak_ptr<AppState> app_;
  std::thread::id main_thread_;
};

}  // namespace webshell::detail
