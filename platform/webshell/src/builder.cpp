// Building the application: the window system, one web context with the
// asset scheme, the page API scripts and the task runtime.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "app_state.hpp"
#include "asset_scheme.hpp"
#include "invoke_key.hpp"
#include "webshell/page_api.hpp"

namespace webshell {
namespace {

constexpr unsigned worker_threads = 4;
constexpr unsigned blocking_threads = 16;

void set_default_icon(const Icon& icon) {
  const std::size_t expected = std::size_t{icon.width} * icon.height * 4;
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != expected) return;
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
  g_bytes_unref(bytes);
  gtk_window_set_default_icon(pixbuf);
  g_object_unref(pixbuf);
}

Status apply_test_options(WebKitWebContext* context, const TestOptions& options) {
  if (options.proxy) {
    WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(options.proxy->c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(
        webkit_web_context_get_website_data_manager(context), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
    webkit_network_proxy_settings_free(proxy);
  }
  for (const auto& [host, pem] : options.accepted_certificates) {
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_pem(pem.c_str(), -1, &error);
    detail::GErrorPtr owned(error);
    if (certificate == nullptr) return Error{"test certificate for " + host + ": " + error->message};
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, host.c_str());
    g_object_unref(certificate);
  }
  return {};
}

// The page API first, then the context's own page API scripts that are not
// the shell's script again, each with the key filled in.
std::vector<std::string> page_scripts(const AppContext& context, const std::string& key) {
  const std::string_view shell_template = page_api_script_template();
  std::vector<std::string> scripts{page_api_script(shell_template, key)};
  if (context.page_api_scripts) {
    for (const std::string& script : *context.page_api_scripts) {
      std::string filled = page_api_script(script, key);
      if (script == shell_template || filled == scripts.front()) continue;
      scripts.push_back(std::move(filled));
    }
  }
  return scripts;
}

}  // namespace

Builder::Builder() : invoke_key_(detail::make_invoke_key().value_or("")) {}

Builder& Builder::command_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::test_options(TestOptions options) {
  test_options_ = std::move(options);
  return *this;
}

Result<App> Builder::build(AppContext context) {
  if (invoke_key_.empty()) return Error{"no invoke key: the secure random source failed"};
  if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open the display"};

  auto state = std::make_shared<detail::AppState>();
  state->main_thread = std::this_thread::get_id();
  state->invoke_key = invoke_key_;
  state->handler = handler_;
  state->setup = setup_;
  state->test_options = test_options_;
  state->authority = test_options_.authority ? test_options_.authority : context.authority;
  state->page_scripts = page_scripts(context, test_options_.page_key.value_or(invoke_key_));
  state->context = std::move(context);
  state->runtime = std::make_unique<Runtime>(worker_threads, blocking_threads);
  state->loop = g_main_loop_new(nullptr, FALSE);

  state->web_context = detail::GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new());
  detail::register_asset_scheme(state->web_context.get(), state);
  if (Status applied = apply_test_options(state->web_context.get(), state->test_options); !applied) {
    return Error{applied.error()};
  }
  set_default_icon(state->context.default_icon);
  return App(std::move(state));
}

}  // namespace webshell
