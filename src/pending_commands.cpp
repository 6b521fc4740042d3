#include "pending_commands.hpp"

#include <string>

namespace pelko::pending {
namespace {

void not_available(const webshell::Invoke& call) { call.reject(call.command() + ": not available yet"); }

// Rejects with the first argument error; true when every read succeeded.
template <class... Reads>
bool read_all(const webshell::Invoke& call, const Reads&... reads) {
  bool ok = true;
  (
      [&] {
        if (!ok) return;
        const auto result = reads();
        if (!result) {
          call.reject(result.error());
          ok = false;
        }
      }(),
      ...);
  return ok;
}

bool read_window(const webshell::Invoke& call) {
  const auto window = call.window();
  if (!window) call.reject(window.error());
  return window.ok();
}

}  // namespace

void tts_stop(const webshell::Invoke& call) { not_available(call); }

void tts_speak(const webshell::Invoke& call) {
  const auto args = call.args();
  if (read_all(
          call, [&] { return args.text("text"); }, [&] { return args.opt_text("lang"); },
          [&] { return args.opt_number("rate"); }))
    not_available(call);
}

void tts_available(const webshell::Invoke& call) { not_available(call); }

void window_ctl(const webshell::Invoke& call) {
  const auto args = call.args();
  if (read_window(call) &&
      read_all(
          call, [&] { return args.text("op"); }, [&] { return args.opt_number("width"); },
          [&] { return args.opt_number("height"); }))
    not_available(call);
}

void open_window(const webshell::Invoke& call) {
  const auto args = call.args();
  if (read_all(
          call, [&] { return args.text("url"); }, [&] { return args.opt_number("width"); },
          [&] { return args.opt_number("height"); }, [&] { return args.opt_text("label"); },
          [&] { return args.opt_text("title"); }))
    not_available(call);
}

void open_app_window(const webshell::Invoke& call) {
  const auto args = call.args();
  if (read_all(call, [&] { return args.text("url"); })) not_available(call);
}

void update_begin(const webshell::Invoke& call) {
  const auto args = call.args();
  if (read_all(
          call, [&] { return args.text("filename"); }, [&] { return args.opt_whole("total"); }))
    not_available(call);
}

void update_chunk(const webshell::Invoke& call) {
  const auto args = call.args();
  if (read_all(call, [&] { return args.text("data"); })) not_available(call);
}

void update_install(const webshell::Invoke& call) { not_available(call); }

}  // namespace pelko::pending
