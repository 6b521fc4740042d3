#include "regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "update_folder.hpp"

namespace pelko {

webshell::Result<platform::posix::UniqueFd> open_regular_file(const std::string& path, int flags,
                                                              unsigned mode) {
  platform::posix::UniqueFd file(::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
  if (!file) return webshell::Error{os_error_text(errno)};
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return webshell::Error{os_error_text(errno)};
  if (!S_ISREG(info.st_mode)) return webshell::Error{"not a regular file: " + path};
  return file;
}

}  // namespace pelko
