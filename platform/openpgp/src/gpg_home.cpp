/*
 * Makes the private gpg home with mkdtemp and deletes the whole folder in the destructor.
 */
#include "gpg_home.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace platform::openpgp::detail {

std::optional<GpgHome> GpgHome::create(std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = (tmp && *tmp) ? tmp : "/tmp";
  pattern += "/pelko-openpgp-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp makes the folder 0700 with a name nobody can guess or take first.
  if (!::mkdtemp(buffer.data())) {
    error = std::system_category().message(errno);
    return std::nullopt;
  }
  return GpgHome(std::string(buffer.data()));
}

GpgHome::~GpgHome() {
  // Empty after a move: the new owner removes the folder.
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace platform::openpgp::detail
