#include <glib.h>

#include <cerrno>

#include "argv.hpp"
#include "platform/process/process.hpp"

namespace platform::process {
namespace {

// GLib reports a failed start as a spawn error code; each code stands for
// one errno value, which gives the operating system's own text.
int errno_of_spawn_error(int code) {
  switch (code) {
    case G_SPAWN_ERROR_ACCES: return EACCES;
    case G_SPAWN_ERROR_PERM: return EPERM;
    case G_SPAWN_ERROR_TOO_BIG: return E2BIG;
    case G_SPAWN_ERROR_NOEXEC: return ENOEXEC;
    case G_SPAWN_ERROR_NAMETOOLONG: return ENAMETOOLONG;
    case G_SPAWN_ERROR_NOENT: return ENOENT;
    case G_SPAWN_ERROR_NOMEM: return ENOMEM;
    case G_SPAWN_ERROR_NOTDIR: return ENOTDIR;
    case G_SPAWN_ERROR_LOOP: return ELOOP;
    case G_SPAWN_ERROR_TXTBUSY: return ETXTBSY;
    case G_SPAWN_ERROR_IO: return EIO;
    case G_SPAWN_ERROR_NFILE: return ENFILE;
    case G_SPAWN_ERROR_MFILE: return EMFILE;
    case G_SPAWN_ERROR_INVAL: return EINVAL;
    case G_SPAWN_ERROR_ISDIR: return EISDIR;
    case G_SPAWN_ERROR_LIBBAD: return ELIBBAD;
    default: return 0;
  }
}

GSpawnFlags flags_for(StandardStreams streams) {
  int flags = G_SPAWN_SEARCH_PATH;
  flags |= streams.input == Stream::inherit ? G_SPAWN_CHILD_INHERITS_STDIN : G_SPAWN_STDIN_FROM_DEV_NULL;
  if (streams.output == Stream::null) flags |= G_SPAWN_STDOUT_TO_DEV_NULL;
  if (streams.error == Stream::null) flags |= G_SPAWN_STDERR_TO_DEV_NULL;
  return static_cast<GSpawnFlags>(flags);
}

}  // namespace

Status start_detached(const std::string& program, const std::vector<std::string>& arguments,
                      StandardStreams streams) {
  detail::Argv argv(program, arguments);
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD and without asking for the pid, GLib
  // starts the program from an intermediate child that it reaps at once, so
  // the program belongs to init and never lingers as our zombie.
  const gboolean started = g_spawn_async_with_pipes_and_fds(nullptr, argv.data(), nullptr, flags_for(streams),
                                                            nullptr, nullptr, -1, -1, -1, nullptr, nullptr, 0,
                                                            nullptr, nullptr, nullptr, nullptr, &error);
  if (started) return {};
  Status status;
  const int number = error->domain == G_SPAWN_ERROR ? errno_of_spawn_error(error->code) : 0;
  status.error = number != 0 ? error_text(number) : std::string(error->message);
  g_error_free(error);
  if (status.error.empty()) status.error = "the program could not be started";
  return status;
}

}  // namespace platform::process
