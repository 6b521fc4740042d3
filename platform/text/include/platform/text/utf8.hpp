// UTF-8 and Unicode helpers shared by the shell and the sign-in library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

bool is_valid_utf8(std::string_view bytes);

// Decodes valid UTF-8; none for any invalid sequence.
std::optional<std::u32string> decode_utf8(std::string_view bytes);

// Decodes UTF-8, replacing every invalid sequence by U+FFFD.
std::u32string decode_utf8_lossy(std::string_view bytes);

std::string encode_utf8(std::u32string_view text);
void append_utf8(std::string& out, char32_t c);

// Unicode White_Space property.
bool is_white_space(char32_t c);

// Trims Unicode white space at both ends of UTF-8 text. Bytes that are not
// valid UTF-8 are never trimmed.
std::string_view trim_white_space(std::string_view utf8);

// True for characters a script literal must not hold as they are: controls,
// format characters, unassigned code points, surrogates, private use, line
// and paragraph separators, and combining marks.
bool needs_code_point_escape(char32_t c);

}  // namespace platform::text
