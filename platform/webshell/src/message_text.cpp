/*
 * Parses message JSON, with a second attempt for text the parser rejects. The first parse takes
 * the text as it stands; only on failure does a scan rewrite unpaired surrogate escapes and the
 * result get parsed again. Neither parse throws, so callers must check for a discarded value.
 */
#include "message_text.hpp"

#include <glib.h>

#include <optional>

namespace webshell::detail {
namespace {

std::optional<unsigned> hex4(std::string_view s, std::size_t at) {
  if (at + 4 > s.size()) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const int digit = g_ascii_xdigit_value(s[i]);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

bool is_high(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The code unit of a "\uXXXX" escape starting at `at`, if there is one.
std::optional<unsigned> unicode_escape(std::string_view s, std::size_t at) {
  // The bounds check comes first, so a position past the end is allowed; the pair lookup below
  // relies on that.
  if (at + 1 >= s.size() || s[at] != '\\' || s[at + 1] != 'u') return std::nullopt;
  return hex4(s, at + 2);
}

}  // namespace

std::string replace_lone_surrogate_escapes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool in_string = false;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (!in_string) {
      in_string = c == '"';
      out += c;
      ++i;
      continue;
    }
    if (c == '"') {
      in_string = false;
      out += c;
      ++i;
      continue;
    }
    if (c != '\\' || i + 1 >= s.size()) {
      out += c;
      ++i;
      continue;
    }
    const auto unit = unicode_escape(s, i);
    if (!unit) {  // another escape: copy it whole, so "\\u..." stays literal text
      // Taking both characters also keeps an escaped quote from ending the string.
      out.append(s.substr(i, 2));
      i += 2;
      continue;
    }
    if (is_high(*unit)) {
      const auto next = unicode_escape(s, i + 6);
      if (next && is_low(*next)) {
        out.append(s.substr(i, 12));
        i += 12;
        continue;
      }
    }
    // A low surrogate reaching this point had no high one before it, as pairs are consumed
    // together.
    if (is_high(*unit) || is_low(*unit)) {
      out += "\\ufffd";
    } else {
      out.append(s.substr(i, 6));
    }
    i += 6;
  }
  return out;
}

Json parse_message_text(std::string_view json) {
  Json parsed = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_discarded()) return parsed;
  return Json::parse(replace_lone_surrogate_escapes(json), nullptr, /*allow_exceptions=*/false);
}

}  // namespace webshell::detail
