// Opening a file in a folder where something else may stand in its place.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/unique_fd.hpp"

namespace platform::posix {

struct RegularFile {
  UniqueFd fd;               // open only when it is a regular file
  int error = 0;             // the error number of a failed open or fstat
  bool not_regular = false;  // opened, but a FIFO, a device or a folder
};

// Opens `path` with `flags` (and `mode` when it creates) never through a
// symbolic link and never waiting, then judges what was opened by its
// descriptor: a FIFO that nobody writes would otherwise hang the caller in
// open or read for ever, and a link, a device or a folder in the file's
// place is not the file.
inline RegularFile open_regular_file(const char* path, int flags, mode_t mode = 0) {
  RegularFile opened{UniqueFd(::open(path, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode))};
  if (!opened.fd) {
    opened.error = errno;
    return opened;
  }
  struct stat info {};
  if (::fstat(opened.fd.get(), &info) != 0) {
    opened.error = errno;
    opened.fd.close();
  } else if (!S_ISREG(info.st_mode)) {
    opened.not_regular = true;
    opened.fd.close();
  }
  return opened;
}

}  // namespace platform::posix
