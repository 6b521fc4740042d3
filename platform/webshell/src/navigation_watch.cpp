// Top-level navigations that end without a page of their own: a response
// the engine does not show (a download), and a navigation that never gets
// a reply. Both decide how the failed load is reported (web_error.cpp).
#include <libsoup/soup.h>

#include <chrono>

#include "window_parts.hpp"

namespace webshell::detail {
namespace {

// WebKitGTK gives up on a silent connection only after minutes, if ever (a
// proxy that never answers CONNECT, a TLS handshake or a reply head that
// never comes). Past this bound the navigation counts as timed out.
constexpr std::chrono::milliseconds first_reply_bound{std::chrono::seconds(30)};

void disarm(WindowState& window) {
  if (window.reply_timer != 0) g_source_remove(window.reply_timer);
  window.reply_timer = 0;
}

gboolean on_no_reply(gpointer data) {
  const auto window = static_cast<std::weak_ptr<WindowState>*>(data)->lock();
  if (!window) return G_SOURCE_REMOVE;
  window->reply_timer = 0;
  if (window->view == nullptr) return G_SOURCE_REMOVE;
  // Stopping fails the load as cancelled; the flag makes it a time-out.
  window->load_timed_out = true;
  webkit_web_view_stop_loading(window->view);
  return G_SOURCE_REMOVE;
}

void arm(const std::shared_ptr<WindowState>& window) {
  disarm(*window);
  window->reply_timer = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(first_reply_bound.count()),
                                           on_no_reply, to_user_data(std::weak_ptr<WindowState>(window)),
                                           destroy_user_data<std::weak_ptr<WindowState>>);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  const auto window = window_from(data);
  if (!window || window->view == nullptr) return;
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      window->load_timed_out = false;
      window->response_not_shown = false;
      arm(window);
      break;
    case WEBKIT_LOAD_COMMITTED:
    case WEBKIT_LOAD_FINISHED: disarm(*window); break;
    case WEBKIT_LOAD_REDIRECTED: break;
  }
}

bool is_attachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  char* disposition = nullptr;
  if (headers == nullptr || !soup_message_headers_get_content_disposition(headers, &disposition, nullptr))
    return false;
  const bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment;
}

// Notes a main-frame response that the engine will download or refuse
// rather than show; it still takes its own decision.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) return FALSE;
  if (const auto window = window_from(data)) {
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
    window->response_not_shown =
        !webkit_response_policy_decision_is_mime_type_supported(response_decision) || is_attachment(response);
  }
  return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  if (const auto window = window_from(data)) disarm(*window);
}

}  // namespace

void watch_navigation_outcomes(WebKitWebView* view, const std::shared_ptr<WindowState>& state) {
  connect_window_signal(view, "load-changed", G_CALLBACK(on_load_changed), state);
  connect_window_signal(view, "decide-policy", G_CALLBACK(on_decide_policy), state);
  connect_window_signal(view, "destroy", G_CALLBACK(on_destroy), state);
}

}  // namespace webshell::detail
