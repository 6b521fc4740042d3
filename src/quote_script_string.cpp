#include "quote_script_string.hpp"

#include <cstdio>

#include "platform/text/utf8.hpp"

namespace pelko {
namespace {

void append_code_point_escape(std::string& out, char32_t c) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(c));
  out += hex;
}

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

std::string quote_script_string(std::string_view text) {
  const std::u32string chars = platform::text::decode_utf8_lossy(text);
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    switch (c) {
      case U'\\': out += "\\\\"; break;
      case U'"': out += "\\\""; break;
      case U'\t': out += "\\t"; break;
      case U'\r': out += "\\r"; break;
      case U'\n': out += "\\n"; break;
      case U'\0':
        // "\0" before a digit would read as an octal escape (or be refused
        // in strict code), so the long form goes there.
        if (i + 1 < chars.size() && is_ascii_digit(chars[i + 1])) {
          append_code_point_escape(out, c);
        } else {
          out += "\\0";
        }
        break;
      default:
        if (platform::text::needs_code_point_escape(c)) {
          append_code_point_escape(out, c);
        } else {
          platform::text::append_utf8(out, c);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace pelko
