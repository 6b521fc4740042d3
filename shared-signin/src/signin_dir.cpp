#include "signin/signin_dir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/text/utf8.hpp"

namespace signin {
namespace {

const char* env_non_empty(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::filesystem::path without_trailing_separator(std::filesystem::path p) {
  p = p.lexically_normal();
  if (p.has_relative_path() && !p.has_filename()) p = p.parent_path();
  return p;
}

std::string errno_text(const std::filesystem::path& dir, int error) {
  return dir.string() + ": " + std::strerror(error);
}

}  // namespace

std::uint32_t signin_dir_hash(std::string_view bytes) {
  // 64-bit FNV-1a reduced to its low 32 bits: the offset basis and the
  // prime both keep only their low halves, since the higher bits never
  // reach the lower ones.
  std::uint32_t h = 0x84222325u;
  for (unsigned char byte : bytes) {
    h ^= byte;
    h *= 0x1B3u;
  }
  return h;
}

std::filesystem::path system_temp_dir() {
  if (const char* tmp = env_non_empty("TMPDIR")) return tmp;
  return "/tmp";
}

std::filesystem::path signin_dir() {
  if (const char* dir = env_non_empty("PELKO_SIGNIN_DIR")) return dir;
  std::filesystem::path base;
  if (const char* runtime = env_non_empty("XDG_RUNTIME_DIR")) {
    base = runtime;
  } else {
    base = system_temp_dir();
  }
  std::string_view home;
  if (const char* value = std::getenv("HOME"); value && platform::text::is_valid_utf8(value)) home = value;
  char name[32];
  std::snprintf(name, sizeof name, "pelko-signin-%08x", static_cast<unsigned>(signin_dir_hash(home)));
  return base / name;
}

bool in_shared_temp_dir(const std::filesystem::path& dir) {
  const std::filesystem::path parent = without_trailing_separator(dir).parent_path();
  return !parent.empty() && parent == without_trailing_separator(system_temp_dir());
}

std::string secure_signin_dir(const std::filesystem::path& dir) {
  if (!in_shared_temp_dir(dir)) return {};
  // The folder's name is predictable and the temporary folder is open to
  // every local user: whoever creates it first would own the lock and the
  // marker. A folder of this user with wider modes (made by an application
  // under a loose umask) is made owner-only; anything else is refused.
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return errno_text(dir, errno);
  if (S_ISLNK(st.st_mode)) return dir.string() + ": the sign-in folder is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return dir.string() + ": the sign-in folder is not a folder";
  if (st.st_uid != ::geteuid()) return dir.string() + ": the sign-in folder belongs to another user";
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return errno_text(dir, errno);
  return {};
}

std::string prepare_signin_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!in_shared_temp_dir(dir)) {
    std::filesystem::create_directories(dir, ec);
    return ec ? dir.string() + ": " + ec.message() : std::string();
  }
  std::filesystem::create_directories(dir.parent_path(), ec);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return errno_text(dir, errno);
  return secure_signin_dir(dir);
}

}  // namespace signin
