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

}  // namespace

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
