#include "gate_commands.hpp"

#include "own_page.hpp"

namespace pelko {

void gate_open(const webshell::Invoke& call) {
  const auto window = call.window();
  if (!window) return call.reject(window.error());
  if (!is_own_page(*window, call.page())) return call.reject("gate: not the application's own page");
  // Only shows: the gate neither focuses nor resizes the window.
  const auto shown = window->show();
  if (!shown) return call.reject(shown.error());
  call.resolve(nullptr);
}

void app_ready(const webshell::Invoke& call) {
  const auto window = call.window();
  if (!window) return call.reject(window.error());
  if (!is_own_page(*window, call.page())) return call.reject("ready: not the application's own page");
  call.resolve(nullptr);
}

}  // namespace pelko
