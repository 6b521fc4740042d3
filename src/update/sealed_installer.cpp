#include "sealed_installer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/posix/write_all.hpp"
#include "regular_file.hpp"
#include "update_folder.hpp"

namespace pelko {
namespace {

using Fd = platform::posix::UniqueFd;

// Copies everything from `from`'s position to its end into `to`; the error
// number or 0. copy_file_range lets the kernel copy (or share the blocks
// copy-on-write), so a large installer does not pass through this process.
int copy_all(int from, int to) {
  for (;;) {
    const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
    if (copied == 0) return 0;
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    break;
  }
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
    if (const int error = platform::posix::write_all(to, bytes)) return error;
  }
}

}  // namespace

webshell::Result<SealedInstaller> SealedInstaller::copy(int source, const std::string& folder,
                                                        const std::string& name, bool executable) {
  std::string pattern = folder + "/.started-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) return webshell::Error{os_error_text(errno)};
  const std::string own_folder(buffer.data());
  const std::string path = own_folder + "/" + name;
  // From here on the folder goes again unless the copy is kept.
  SealedInstaller sealed(own_folder, path, Fd());
  {
    Fd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out) return webshell::Error{os_error_text(errno)};
    if (::lseek(source, 0, SEEK_SET) != 0) return webshell::Error{os_error_text(errno)};
    if (const int error = copy_all(source, out.get())) return webshell::Error{os_error_text(error)};
    if (::fchmod(out.get(), executable ? 0500 : 0400) != 0) return webshell::Error{os_error_text(errno)};
    if (const int error = out.close()) return webshell::Error{os_error_text(error)};
  }
  auto reopened = open_regular_file(path, O_RDONLY);
  if (!reopened) return webshell::Error{reopened.error()};
  sealed.file_ = std::move(*reopened);
  return sealed;
}

SealedInstaller::SealedInstaller(SealedInstaller&& other) noexcept
    : folder_(std::move(other.folder_)), path_(std::move(other.path_)), file_(std::move(other.file_)) {
  other.folder_.clear();
}

SealedInstaller::~SealedInstaller() {
  if (folder_.empty()) return;
  file_.close();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace pelko
