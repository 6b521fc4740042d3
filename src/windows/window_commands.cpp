#include "windows/window_commands.hpp"

#include <array>
#include <functional>

#include "platform/process/process.hpp"
#include "quote_script_string.hpp"
#include "start_url.hpp"
#include "web/texts.hpp"
#include "windows/panel_host.hpp"
#include "windows/window_geometry.hpp"

namespace pelko {
namespace {

using webshell::Status;
using webshell::Window;

struct WindowOp {
  std::string_view name;
  // Gives the failure that rejects the op; failures of its other steps are
  // left out on purpose.
  Status (*run)(const Window& window, std::optional<double> width, std::optional<double> height);
};

Status resize(const Window& window, std::optional<double> width, std::optional<double> height) {
  (void)window.set_fullscreen(false);
  const WindowSize size = bounded_window_size(width, height, kResizeBounds);
  (void)window.unmaximize();
  const Status resized = window.set_inner_size(size.width, size.height);
  if (!resized) return resized;
  (void)window.center();
  return {};
}

constexpr std::array<WindowOp, 7> kWindowOps{{
    {"size", resize},
    {"close", [](const Window& w, auto, auto) { return w.close(); }},
    {"front",
     [](const Window& w, auto, auto) {
       (void)w.show();
       return w.focus();
     }},
    {"framed", [](const Window& w, auto, auto) { return w.set_decorations(true); }},
    {"frameless", [](const Window& w, auto, auto) { return w.set_decorations(false); }},
    {"maximize", [](const Window& w, auto, auto) { return w.maximize(); }},
    {"fullscreen", [](const Window& w, auto, auto) { return w.set_fullscreen(true); }},
}};

}  // namespace

std::string further_window_init_script(const std::string& panel_address) {
  std::string script = "window.__QV_PANEL_URL=";
  script += quote_script_string(panel_address);
  script += ";\n";
  script += web::bridge_script();
  return script;
}

void pelko_window_ctl(const webshell::Invoke& call) {
  const auto window = call.window();
  if (!window) return call.reject(window.error());
  const auto args = call.args();
  const auto op = args.text("op");
  if (!op) return call.reject(op.error());
  const auto width = args.opt_number("width");
  if (!width) return call.reject(width.error());
  const auto height = args.opt_number("height");
  if (!height) return call.reject(height.error());

  for (const WindowOp& entry : kWindowOps) {
    if (entry.name != *op) continue;
    const Status done = entry.run(*window, *width, *height);
    if (!done) return call.reject(done.error());
    return call.resolve(nullptr);
  }
  call.reject("pelko_window_ctl: unknown op");
}

void pelko_open_window(const webshell::Invoke& call) {
  const webshell::App app = call.app();
  const auto args = call.args();
  const auto url = args.text("url");
  if (!url) return call.reject(url.error());
  const auto width = args.opt_number("width");
  if (!width) return call.reject(width.error());
  const auto height = args.opt_number("height");
  if (!height) return call.reject(height.error());
  const auto label_arg = args.opt_text("label");
  if (!label_arg) return call.reject(label_arg.error());
  const auto title = args.opt_text("title");
  if (!title) return call.reject(title.error());

  const auto panel = platform::url::parse(default_start_url());
  if (!panel) return call.reject("pelko_open_window: no panel address");
  const PanelAddress address = check_panel_address(*url);
  switch (address.check) {
    case PanelAddressCheck::ok: break;
    case PanelAddressCheck::no_panel_address: return call.reject("pelko_open_window: no panel address");
    case PanelAddressCheck::bad_address: return call.reject("pelko_open_window: bad address");
    case PanelAddressCheck::foreign_host: return call.reject("pelko_open_window: foreign host refused");
  }

  const std::string label = sanitize_window_label(*label_arg);
  if (const auto existing = app.window(label)) {
    // The window keeps its page, size and title.
    (void)existing->show();
    (void)existing->focus();
    return call.resolve(nullptr);
  }

  webshell::WindowBuilder builder;
  builder.label = label;
  builder.url = address.normalised;
  builder.title = title->has_value() ? **title : std::string(kFurtherWindowTitle);
  const WindowSize size = bounded_window_size(*width, *height, kOpenWindowBounds);
  builder.width = size.width;
  builder.height = size.height;
  builder.focused = true;
  builder.drag_drop_handler = true;
  builder.init_scripts = {further_window_init_script(panel->serialize())};
  const auto built = app.build_window(std::move(builder));
  if (!built) return call.reject(built.error());
  (void)built->focus();
  call.resolve(nullptr);
}

void pelko_open_app_window(const webshell::Invoke& call) {
  const auto url = call.args().text("url");
  if (!url) return call.reject(url.error());
  const PanelAddress address = check_panel_address(*url);
  switch (address.check) {
    case PanelAddressCheck::ok: break;
    case PanelAddressCheck::no_panel_address: return call.reject("pelko_open_app_window: no panel address");
    case PanelAddressCheck::bad_address: return call.reject("bad address");
    case PanelAddressCheck::foreign_host: return call.reject("foreign host refused");
  }
  const auto executable = platform::process::executable_path();
  if (!executable) return call.reject(executable.error);
  // The second process takes the address as its start address.
  const auto started = platform::process::start_detached(*executable.path, {address.normalised}, {});
  if (!started) return call.reject(started.error);
  call.resolve(nullptr);
}

}  // namespace pelko
