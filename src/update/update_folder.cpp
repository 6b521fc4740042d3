#include "update_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pelko {

std::string os_error_text(int error_number) { return std::system_category().message(error_number); }

std::string temporary_folder() {
  const char* tmp = std::getenv("TMPDIR");
  return (tmp && *tmp) ? std::string(tmp) : std::string("/tmp");
}

webshell::Result<std::string> prepare_update_folder() {
  const std::string parent = temporary_folder();
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (ec) return webshell::Error{ec.message()};
  const std::string folder = parent + "/" + kUpdateFolderName;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return webshell::Error{os_error_text(errno)};

  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return webshell::Error{os_error_text(errno)};
  if (S_ISLNK(info.st_mode)) return webshell::Error{"the update folder is a symbolic link: " + folder};
  if (!S_ISDIR(info.st_mode)) return webshell::Error{os_error_text(ENOTDIR)};
  if (info.st_uid != ::geteuid())
    return webshell::Error{"the update folder belongs to another user: " + folder};
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    return webshell::Error{os_error_text(errno)};
  return folder;
}

}  // namespace pelko
