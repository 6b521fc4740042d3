#include "test_open_window.hpp"

namespace pelko::testdriver {

void open_test_window(const webshell::Invoke& invoke) {
  const auto args = invoke.args();
  const auto label = args.text("label");
  if (!label) return invoke.reject(label.error());
  const auto url = args.text("url");
  if (!url) return invoke.reject(url.error());
  const auto title = args.opt_text("title");
  if (!title) return invoke.reject(title.error());

  webshell::WindowBuilder builder;
  builder.label = *label;
  builder.url = *url;
  builder.title = title->value_or(*label);
  builder.width = 640;
  builder.height = 480;
  // Not focused: the main window keeps the focus that some tests watch.
  builder.focused = false;
  const auto window = invoke.app().build_window(std::move(builder));
  if (!window) return invoke.reject(window.error());
  invoke.resolve(window->label());
}

}  // namespace pelko::testdriver
