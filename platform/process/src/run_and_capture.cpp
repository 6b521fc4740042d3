#include <glib.h>
#include <sys/wait.h>

#include <memory>

#include "argv.hpp"
#include "platform/process/process.hpp"

namespace platform::process {

std::optional<CapturedOutput> run_and_capture(const std::string& program,
                                              const std::vector<std::string>& arguments) {
  detail::Argv argv(program, arguments);
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint wait_status = 0;
  GError* error = nullptr;
  // GLib reads both pipes together, so a child that fills one of them while
  // the other is still open cannot stall.
  const gboolean ran =
      g_spawn_sync(nullptr, argv.data(), nullptr,
                   static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL), nullptr,
                   nullptr, &out, &err, &wait_status, &error);
  std::unique_ptr<gchar, decltype(&g_free)> out_owner(out, g_free);
  std::unique_ptr<gchar, decltype(&g_free)> err_owner(err, g_free);
  if (!ran) {
    g_clear_error(&error);
    return std::nullopt;
  }
  CapturedOutput result;
  // g_spawn_sync keeps embedded NUL bytes out of reach of its callers, so
  // the texts end at the first NUL; the programs run here print text.
  if (out) result.standard_output = out;
  if (err) result.standard_error = err;
  result.exit_code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return result;
}

}  // namespace platform::process
