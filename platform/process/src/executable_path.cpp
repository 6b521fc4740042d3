#include <filesystem>
#include <system_error>

#include "platform/process/process.hpp"

namespace platform::process {

PathResult executable_path() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {std::nullopt, error.message()};
  return {path.string(), {}};
}

std::string error_text(int error_number) { return std::system_category().message(error_number); }

}  // namespace platform::process
