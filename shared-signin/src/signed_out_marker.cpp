#include "signin/signed_out_marker.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "platform/posix/regular_file.hpp"
#include "platform/posix/unique_fd.hpp"
#include "platform/text/utf8.hpp"
#include "signin/signin_dir.hpp"

namespace signin {
namespace {

constexpr const char* kMarkerName = "signed-out-at";

// Every open of the marker is made without waiting and then judged on the
// descriptor: a FIFO in its place would block an open (or a read) for ever,
// on the main thread or under the device lock, and a link or a device there
// is not a marker.
platform::posix::UniqueFd open_regular(const std::filesystem::path& path, int flags) {
  return platform::posix::open_regular_file(path.c_str(), flags, 0644).fd;
}

bool read_whole_file(const std::filesystem::path& path, std::string& out) {
  const platform::posix::UniqueFd fd = open_regular(path, O_RDONLY);
  if (!fd) return false;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

}  // namespace

std::int64_t parse_signed_out_at(std::string_view text) {
  std::string_view t = platform::text::trim_white_space(text);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return 0;
  for (char c : t) {
    if (c < '0' || c > '9') return 0;
  }
  // Parsed with its sign, so that the most negative value is in range.
  const std::string digits = (negative ? "-" : "") + std::string(t);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
  return value;
}

std::int64_t read_signed_out_at(const std::filesystem::path& dir) {
  // A planted folder in the shared temporary folder holds no marker of ours.
  if (!secure_signin_dir(dir).empty()) return 0;
  std::string text;
  if (!read_whole_file(dir / kMarkerName, text) || !platform::text::is_valid_utf8(text)) return 0;
  return parse_signed_out_at(text);
}

bool write_signed_out_at(const std::filesystem::path& dir, std::int64_t value) {
  const std::filesystem::path path = dir / kMarkerName;
  // Truncated only once it is known to be a regular file.
  platform::posix::UniqueFd fd = open_regular(path, O_WRONLY | O_CREAT);
  if (!fd || ::ftruncate(fd.get(), 0) != 0) return false;
  const std::string text = std::to_string(value) + "\n";
  const bool ok = ::write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return fd.close() == 0 && ok;
}

}  // namespace signin
