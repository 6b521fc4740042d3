/*
 * Converts between UTF-8 bytes and code points and sorts characters into classes. Validation, both
 * decoders and the trimming go through next_code_point, so they agree on what a broken sequence
 * is. Each caller gives a failure its own meaning: the strict decoder returns none, the lossy one
 * writes U+FFFD, and trimming stops there. No state is kept between calls.
 */
#include "platform/text/utf8.hpp"

#include <glib.h>

namespace platform::text {
namespace {

// Decodes one code point starting at `i`; advances `i`. None when the
// sequence is invalid (overlong, surrogate, out of range, truncated).
std::optional<char32_t> next_code_point(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  // Checked before the loop reads ahead, so a sequence cut off by the end of the text fails
  // without reading past it.
  if (i + len > s.size()) return std::nullopt;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The minimum for each length catches overlong forms: C0 AF decodes to 0x2F, below 0x80. ED A0
  // 80 gives the surrogate 0xD800, and F4 90 80 80 gives 0x110000.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  // Moves only on success; the lossy decoder relies on `i` still being at the lead byte after a
  // failure.
  i += len;
  return cp;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) { return decode_utf8(bytes).has_value(); }

std::optional<std::u32string> decode_utf8(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    auto cp = next_code_point(bytes, i);
    if (!cp) return std::nullopt;
    out.push_back(*cp);
  }
  return out;
}

std::u32string decode_utf8_lossy(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    if (auto cp = next_code_point(bytes, i)) {
      out.push_back(*cp);
      continue;
    }
    // One mark stands for the whole broken sequence: a trailing E2 86 gives a single U+FFFD,
    // because the loop below also consumes 86.
    out.push_back(U'\uFFFD');
    // Skip the lead byte and any continuation bytes of the broken sequence.
    ++i;
    while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80) ++i;
  }
  return out;
}

// The lead byte carries the length and the top bits, each later byte six more: U+0641 becomes 0xC0
// | 0x19 and 0x80 | 0x01, that is D9 81.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    // The range stops before U+200B, the zero-width space, which is not white space.
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view trim_white_space(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t next = begin;
    auto cp = next_code_point(s, next);
    if (!cp || !is_white_space(*cp)) break;
    begin = next;
  }
  // From the end: find the start of the last code point each time.
  std::size_t end = s.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    std::size_t probe = start;
    auto cp = next_code_point(s, probe);
    // The code point must end exactly at `end`. In "x", space, 0x80 the step back lands on the
    // space, which decodes to one byte; without the probe test the stray 0x80 would be cut off
    // with it.
    if (!cp || probe != end || !is_white_space(*cp)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

bool needs_code_point_escape(char32_t c) {
  // The classes come from GLib's Unicode tables, so what counts as unassigned depends on the GLib
  // in use.
  switch (g_unichar_type(static_cast<gunichar>(c))) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_UNASSIGNED:
    case G_UNICODE_PRIVATE_USE:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
    case G_UNICODE_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
    case G_UNICODE_NON_SPACING_MARK: return true;
    default: return false;
  }
}

}  // namespace platform::text
