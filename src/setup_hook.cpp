#include "setup_hook.hpp"

#include <cctype>

#include "boot_language.hpp"
#include "display_name.hpp"
#include "download_slot.hpp"
#include "fatal.hpp"
#include "offline_page.hpp"
#include "platform/url/url.hpp"
#include "quote_script_string.hpp"
#include "signin/startup.hpp"
#include "web/texts.hpp"

namespace pelko {
namespace {

// "http" in any letter case, looked for in the text the URL parser reads:
// a start address typed as "HTTPS://..." or with blanks before it is
// accepted by the start-address rule and must load as such, not fall back
// to the embedded placeholder page.
bool is_http_address(const std::string& address) {
  const std::string text = platform::url::parser_input(address);
  if (text.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != "http"[i]) return false;
  return true;
}

}  // namespace

std::string main_window_init_script(const std::string& start_url, const std::string& boot_language) {
  std::string script = "window.__QV_PANEL_URL=";
  script += quote_script_string(start_url);
  script += ";\nwindow.__QV_BOOT_LANG=";
  script += quote_script_string(boot_language);
  script += ";\n";
  script += web::bridge_script();
  return script;
}

webshell::WindowBuilder main_window_content(const std::string& address) {
  webshell::WindowBuilder builder;
  if (is_http_address(address)) {
    const auto url = platform::url::parse(address);
    if (!url) fatal("invalid start address");
    builder.url = url->serialize();
  } else {
    builder.asset_path = "index.html";
  }
  return builder;
}

webshell::WindowBuilder main_window_builder(webshell::WindowBuilder content, const std::string& title,
                                            std::string init_script) {
  webshell::WindowBuilder builder = std::move(content);
  builder.label = "main";
  builder.title = title;
  builder.width = 1280;
  builder.height = 800;
  builder.min_size = {{480, 360}};
  builder.maximized = true;
  builder.visible = true;
  // The engine's own drop handling applies inside the page.
  builder.drag_drop_handler = false;
  builder.init_scripts = {std::move(init_script)};
  return builder;
}

webshell::Status shell_setup(webshell::App& app, const SetupHookState& state) {
  const std::string& start_url = *state.start_url;
  app.manage(std::make_shared<DownloadSlot>());
  const std::string address = start_shared_signin(start_url);
  webshell::WindowBuilder content = main_window_content(address);
  const std::string boot_language = read_boot_language(app.config());
  auto window = app.build_window(main_window_builder(std::move(content), state.display_name,
                                                     main_window_init_script(start_url, boot_language)));
  if (!window) return webshell::Error{window.error()};
  if (is_http_address(start_url)) {
    // A failure to send leaves the engine's own error page in place.
    (void)window->with_webview([name = display_name(), url = start_url](webshell::NativeWebView& view) {
      install_offline_page_handler(view, name, url);
    });
  }
  install_signed_out_watch(*window, start_url);
  return {};
}

}  // namespace pelko
