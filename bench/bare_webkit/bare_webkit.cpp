// The baseline of the shell benchmarks: one GTK window with one WebKitWebView
// and nothing else. It opens the window the way the shell opens its main
// window (same size, maximized, titled), loads one address and offers one
// script message handler that answers every message at once with the message
// itself, so a page can time a bare native round trip.
//
//   bare-webkit [--proxy URL] [--accept-cert HOST=PEMFILE]... URL
//
// The proxy and the accepted certificate let it reach the same local test
// service the shell is measured against.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Options {
  std::string proxy;
  std::vector<std::pair<std::string, std::string>> certificates;  // host, PEM file
  std::string url;
};

bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--proxy" && i + 1 < argc) {
      options.proxy = argv[++i];
    } else if (arg == "--accept-cert" && i + 1 < argc) {
      const std::string value = argv[++i];
      const auto eq = value.find('=');
      if (eq == std::string::npos) return false;
      options.certificates.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else if (!arg.starts_with("--") && options.url.empty()) {
      options.url = arg;
    } else {
      return false;
    }
  }
  return !options.url.empty();
}

// Answers at once with the received value: the cheapest possible reply.
gboolean on_echo(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

bool apply_test_network(WebKitWebContext* context, const Options& options) {
  if (!options.proxy.empty()) {
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(context);
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(options.proxy.c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
  }
  for (const auto& [host, file] : options.certificates) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GTlsCertificate) certificate = g_tls_certificate_new_from_file(file.c_str(), &error);
    if (certificate == nullptr) {
      std::fprintf(stderr, "bare-webkit: %s: %s\n", file.c_str(), error->message);
      return false;
    }
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, host.c_str());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: bare-webkit [--proxy URL] [--accept-cert HOST=PEMFILE]... URL\n");
    return 2;
  }
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_get_default();
  if (!apply_test_network(context, options)) return 1;

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::echo", G_CALLBACK(on_echo), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "echo", nullptr);

  // The view takes the manager's reference as its own.
  GtkWidget* view = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  g_object_unref(content);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare-webkit");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_window_maximize(GTK_WINDOW(window));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), options.url.c_str());
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  gtk_main();
  return 0;
}
