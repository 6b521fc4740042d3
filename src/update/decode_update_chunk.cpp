#include "decode_update_chunk.hpp"

#include <cstdint>

namespace pelko {
namespace {

// The value of a base64 symbol, -1 for a byte to skip, -2 for a bad one.
int symbol_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '\t' || c == '\n' || c == '\r' || c == ' ') return -1;
  return -2;
}

}  // namespace

webshell::Result<std::string> decode_update_chunk(std::string_view data) {
  std::string bytes;
  // Reserved once, so a chunk never grows the buffer while it is decoded.
  bytes.reserve(data.size() / 4 * 3 + 3);
  std::uint32_t bits = 0;
  int waiting = 0;
  for (const char c : data) {
    if (c == '=') break;
    const int value = symbol_value(static_cast<unsigned char>(c));
    if (value == -1) continue;
    if (value == -2) return webshell::Error{"bad base64"};
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    waiting += 6;
    if (waiting >= 8) {
      waiting -= 8;
      bytes.push_back(static_cast<char>((bits >> waiting) & 0xFF));
    }
  }
  return bytes;
}

}  // namespace pelko
