#include <glib.h>
#include <sys/wait.h>

#include "argv.hpp"
#include "platform/process/process.hpp"

namespace platform::process {

std::optional<int> run_and_wait(const std::string& program, const std::vector<std::string>& arguments,
                                StandardStreams streams) {
  detail::Argv argv(program, arguments);
  int flags = G_SPAWN_SEARCH_PATH;
  flags |= streams.input == Stream::inherit ? G_SPAWN_CHILD_INHERITS_STDIN : G_SPAWN_STDIN_FROM_DEV_NULL;
  if (streams.output == Stream::null) flags |= G_SPAWN_STDOUT_TO_DEV_NULL;
  if (streams.error == Stream::null) flags |= G_SPAWN_STDERR_TO_DEV_NULL;
  gint wait_status = 0;
  GError* error = nullptr;
  // Without output pointers g_spawn_sync leaves the child's standard output
  // and error as the flags say: inherited, or the null device.
  const gboolean ran = g_spawn_sync(nullptr, argv.data(), nullptr, static_cast<GSpawnFlags>(flags), nullptr,
                                    nullptr, nullptr, nullptr, &wait_status, &error);
  if (!ran) {
    g_clear_error(&error);
    return std::nullopt;
  }
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

}  // namespace platform::process
