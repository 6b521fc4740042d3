// The invoke key: the secret that the page API script sends with every call.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace webshell::detail {

// Z85 (ZeroMQ's base 85): every 4 bytes become 5 characters, so the 16
// random bytes of a key give exactly 20 characters. The alphabet holds no
// quote and no backslash, so a key is safe inside a script string.
std::string encode_z85(const std::array<std::uint8_t, 16>& bytes);

// 20 characters from 16 bytes of the operating system's secure random
// source (getrandom). None when the source fails.
std::optional<std::string> make_invoke_key();

// Compares two keys in time that depends only on their lengths.
bool keys_equal(std::string_view expected, std::string_view given);

}  // namespace webshell::detail
