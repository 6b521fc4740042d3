// The webview's signals: document generations, navigation results for the
// application's handler, and the engine's error page.
#include <cstdio>

#include "web_error.hpp"
#include "window_parts.hpp"

namespace webshell::detail {
namespace {

void report_navigation(WindowState& window, bool success, int status) {
  window.navigation_reported = true;
  if (!window.navigation_completed) return;
  const auto handler = window.navigation_completed;  // may replace itself
  try {
    handler(success, status);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[webshell] navigation handler failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "[webshell] navigation handler failed\n");
  }
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    if (const auto window = window_from(data)) {
      ++window->navigation_requests;
      // A new navigation is owed a result even should it fail before the
      // engine reports it as started.
      window->navigation_reported = false;
    }
  }
  return FALSE;  // the engine's own decision
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  const auto window = window_from(data);
  if (!window || window->view == nullptr) return;
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      window->navigation_reported = false;
      window->failed_uri.clear();
      window->load_request = window->navigation_requests;
      break;
    case WEBKIT_LOAD_COMMITTED:
      // A new document: what the old one asked for no longer applies.
      ++window->generation;
      window->page_listeners.clear();
      window->resources.clear();
      break;
    case WEBKIT_LOAD_FINISHED:
      if (!window->navigation_reported) report_navigation(*window, true, 0);
      break;
    case WEBKIT_LOAD_REDIRECTED: break;
  }
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  const auto window = window_from(data);
  if (!window || window->view == nullptr) return FALSE;
  if (!window->navigation_reported) {
    window->failed_uri = uri ? uri : "";
    report_navigation(*window, false, load_error_status(*window, error));
  }
  // TRUE keeps the engine's error page away.
  return window->builtin_error_page ? FALSE : TRUE;
}

gboolean on_tls_failed(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags errors,
                       gpointer data) {
  const auto window = window_from(data);
  if (!window || window->view == nullptr) return FALSE;
  if (!window->navigation_reported) {
    window->failed_uri = uri ? uri : "";
    report_navigation(*window, false, tls_error_status(errors));
  }
  // FALSE lets the engine go on to load-failed and its error page.
  return window->builtin_error_page ? FALSE : TRUE;
}

}  // namespace

void connect_webview_events(WebKitWebView* view, const std::shared_ptr<WindowState>& state) {
  connect_window_signal(view, "decide-policy", G_CALLBACK(on_decide_policy), state);
  connect_window_signal(view, "load-changed", G_CALLBACK(on_load_changed), state);
  connect_window_signal(view, "load-failed", G_CALLBACK(on_load_failed), state);
  connect_window_signal(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_failed), state);
}

void NativeWebViewAccess::set_builtin_error_page_enabled(bool enabled) {
  window_.builtin_error_page = enabled;
}

void NativeWebViewAccess::on_navigation_completed(NavigationCompleted handler) {
  window_.navigation_completed = std::move(handler);
}

void NativeWebViewAccess::navigate_to_string(const std::string& html) {
  if (window_.view == nullptr) return;
  // The failed address stays the view's address, as the engine's own error
  // page keeps it.
  std::string address = window_.failed_uri;
  if (address.empty()) {
    const char* current = webkit_web_view_get_uri(window_.view);
    address = current ? current : "about:blank";
  }
  ++window_.navigation_requests;
  webkit_web_view_load_alternate_html(window_.view, html.c_str(), address.c_str(), nullptr);
}

void evaluate_in_document(WindowState& window, std::uint64_t generation, const std::string& script) {
  if (window.view == nullptr || window.generation != generation) return;
  webkit_web_view_evaluate_javascript(window.view, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace webshell::detail
