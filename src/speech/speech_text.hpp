// The parts of a speak request that the speech client is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelko {

// At most this many characters (Unicode scalar values) of a text are spoken.
inline constexpr std::size_t kSpeechTextLimit = 400;

// The first `kSpeechTextLimit` characters of UTF-8 `text`, unchanged.
std::string_view cut_speech_text(std::string_view text);

// True when `text` is empty or holds only Unicode white space.
bool is_blank_speech_text(std::string_view text);

// The language part the speech client takes: `lang` before its first "-" or
// "_" ("fa-IR" -> "fa"), all of it when it has neither.
std::string_view speech_language_part(std::string_view lang);

// The client's rate argument for a page's rate (1 is normal), worked out in
// 32-bit floating point: bounded to 0.1..2, then (r - 1) x 100 rounded half
// away from zero. From -90 to 100.
std::int32_t speech_rate_argument(float rate);

}  // namespace pelko
