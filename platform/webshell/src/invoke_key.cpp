/*
 * Makes a random key as printable text and compares keys. make_invoke_key gathers 16 random bytes
 * and passes them to encode_z85.
 */
#include "invoke_key.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>

namespace webshell::detail {
namespace {

constexpr std::string_view z85_alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(z85_alphabet.size() == 85);

}  // namespace

std::string encode_z85(const std::array<std::uint8_t, 16>& bytes) {
  std::string out;
  out.reserve(20);
  for (std::size_t group = 0; group < bytes.size(); group += 4) {
    // The first byte is the most significant. Five digits always suffice, since 85^5 exceeds 2^32.
    std::uint32_t value = (std::uint32_t{bytes[group]} << 24) | (std::uint32_t{bytes[group + 1]} << 16) |
                          (std::uint32_t{bytes[group + 2]} << 8) | std::uint32_t{bytes[group + 3]};
    char digits[5];
    // Remainders come out lowest digit first, so the array fills from the end: bytes 0, 0, 0, 86
    // give "00011".
    for (int i = 4; i >= 0; --i) {
      digits[i] = z85_alphabet[value % 85];
      value /= 85;
    }
    out.append(digits, 5);
  }
  return out;
}

std::optional<std::string> make_invoke_key() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // A call may return fewer bytes than asked, so the loop continues after those already filled.
    const ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    filled += static_cast<std::size_t>(n);
  }
  return encode_z85(bytes);
}

bool keys_equal(std::string_view expected, std::string_view given) {
  if (expected.size() != given.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Differences accumulate without an early exit, so the running time does not show where the
    // first mismatch is.
    difference |= static_cast<unsigned char>(expected[i] ^ given[i]);
  }
  return difference == 0;
}

}  // namespace webshell::detail
