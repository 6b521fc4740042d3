#include "speech/speech_text.hpp"

#include <algorithm>
#include <cmath>

#include "platform/text/utf8.hpp"

namespace pelko {

std::string_view cut_speech_text(std::string_view text) {
  // Page texts arrive as JSON strings, so they are valid UTF-8: every byte
  // that is not a continuation byte starts one character.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    if (characters == kSpeechTextLimit) return text.substr(0, i);
    ++characters;
  }
  return text;
}

bool is_blank_speech_text(std::string_view text) { return platform::text::trim_white_space(text).empty(); }

std::string_view speech_language_part(std::string_view lang) {
  return lang.substr(0, std::min(lang.find_first_of("-_"), lang.size()));
}

std::int32_t speech_rate_argument(float rate) {
  float r = std::max(rate, 0.1f);
  r = std::min(r, 2.0f);
  const float x = (r - 1.0f) * 100.0f;
  // lroundf rounds halves away from zero.
  return static_cast<std::int32_t>(std::lroundf(x));
}

}  // namespace pelko
