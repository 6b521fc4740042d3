// Reading a label one character at a time. Labels are UTF-8; a byte that does
// not begin a valid sequence counts as one character of its own, so any text
// can be matched.
#pragma once

#include <cstddef>
#include <string_view>

namespace webshell::detail {

struct Utf8Char {
  char32_t value;
  std::size_t length;
};

inline Utf8Char next_char(std::string_view s, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(s[at]);
  const std::size_t left = s.size() - at;
  auto cont = [&](std::size_t i) {
    return i < left && (static_cast<unsigned char>(s[at + i]) & 0xC0) == 0x80;
  };
  auto bits = [&](std::size_t i) { return char32_t{static_cast<unsigned char>(s[at + i]) & 0x3Fu}; };
  if (b0 < 0x80) return {b0, 1};
  if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) return {((b0 & 0x1Fu) << 6) | bits(1), 2};
  if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
    const char32_t c = ((b0 & 0x0Fu) << 12) | (bits(1) << 6) | bits(2);
    if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) return {c, 3};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    const char32_t c = ((b0 & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
    if (c >= 0x10000 && c <= 0x10FFFF) return {c, 4};
  }
  return {b0, 1};
}

}  // namespace webshell::detail
