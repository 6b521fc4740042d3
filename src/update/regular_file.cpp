#include "regular_file.hpp"

#include "platform/posix/regular_file.hpp"
#include "update_folder.hpp"

namespace pelko {

webshell::Result<platform::posix::UniqueFd> open_regular_file(const std::string& path, int flags,
                                                              unsigned mode) {
  auto opened = platform::posix::open_regular_file(path.c_str(), flags, mode);
  if (opened.not_regular) return webshell::Error{"not a regular file: " + path};
  if (!opened.fd) return webshell::Error{os_error_text(opened.error)};
  return std::move(opened.fd);
}

}  // namespace pelko
