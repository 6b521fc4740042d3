#include "update_folder.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace pelko {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Whether `folder` is a real folder (no link) of this user that nobody else
// may create, rename or remove names in.
bool only_this_user_writes(const std::string& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string home_folder() {
  if (std::string home = environment("HOME"); !home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  return found->pw_dir ? std::string(found->pw_dir) : std::string();
}

// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
std::string cache_folder() {
  if (std::string cache = environment("XDG_CACHE_HOME"); cache.rfind('/', 0) == 0) return cache;
  const std::string home = home_folder();
  return home.empty() ? std::string() : home + "/.cache";
}

}  // namespace

std::string os_error_text(int error_number) { return std::system_category().message(error_number); }

std::string temporary_folder() {
  const std::string tmp = environment("TMPDIR");
  return tmp.empty() ? std::string("/tmp") : tmp;
}

webshell::Result<std::string> user_temporary_folder() {
  // A relative TMPDIR would depend on the current folder: not used.
  if (const std::string tmp = temporary_folder(); tmp.front() == '/') {
    std::error_code ignored;  // a folder that cannot be made is simply not used
    std::filesystem::create_directories(tmp, ignored);
    if (only_this_user_writes(tmp)) return tmp;
  }
  const std::string cache = cache_folder();
  if (cache.empty())
    return webshell::Error{"no folder of this user's own for updates: the home folder is unknown"};
  if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) return webshell::Error{os_error_text(errno)};
  if (!only_this_user_writes(cache))
    return webshell::Error{"no folder of this user's own for updates: " + cache +
                           " is not a folder that only this user writes to"};
  return cache;
}

webshell::Result<std::string> prepare_update_folder() {
  auto parent = user_temporary_folder();
  if (!parent) return parent;
  const std::string folder = *parent + "/" + kUpdateFolderName;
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
