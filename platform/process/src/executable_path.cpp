#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/process/process.hpp"

namespace platform::process {
namespace {

constexpr std::string_view self_link = "/proc/self/exe";
// What the kernel adds to the link once the file was removed or replaced
// (a package upgrade while the program runs).
constexpr std::string_view deleted_suffix = " (deleted)";

bool exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

PathResult executable_path() {
  std::error_code error;
  const std::string path = std::filesystem::read_symlink(self_link, error).string();
  if (error) return {std::nullopt, error.message()};
  if (!path.ends_with(deleted_suffix) || exists(path)) return {path, {}};
  // The file in the old place is the program as installed now; without one,
  // the kernel still starts the running program's own file through the link.
  std::string replaced = path.substr(0, path.size() - deleted_suffix.size());
  if (exists(replaced)) return {std::move(replaced), {}};
  return {std::string(self_link), {}};
}

std::string error_text(int error_number) { return std::system_category().message(error_number); }

}  // namespace platform::process
