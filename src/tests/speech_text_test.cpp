/*
 * Checks the preparation of text for speech: the rate as a whole-number argument, the cut to 400
 * characters, the test for blank text and the language part of a tag.
 */
#include "speech/speech_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pelko {
namespace {

// The argument is the change from normal speed in percent, held within -90 to 100: 1.25 gives 25.
// Halves round away from zero, so 0.625 is -37.5 and gives -38, and 1.125 gives 13. The huge rates
// need the bounds applied before the conversion to an integer, which is undefined for a value out
// of range.
TEST(SpeechRateArgument, BoundsAndRounding) {
  const struct {
    float rate;
    std::int32_t argument;
  } cases[] = {
      {1.0f, 0},    {0.0f, -90},  {0.1f, -90},   {-5.0f, -90}, {0.5f, -50},
      {1.25f, 25},  {2.0f, 100},  {3.0f, 100},   {1.005f, 0},  {0.625f, -38},
      {1.375f, 38}, {1.125f, 13}, {0.875f, -13}, {1e30f, 100}, {-1e30f, -90},
  };
  for (const auto& c : cases) EXPECT_EQ(speech_rate_argument(c.rate), c.argument) << "rate " << c.rate;
}

// The limit counts code points, not bytes: 399 letters and one four-byte character make 400
// characters in 403 bytes and stay whole. A cut must never split a character.
TEST(SpeechText, CutToFourHundredCharacters) {
  const std::string astral = "\xF0\x9F\x98\x80";  // one character, four bytes
  const std::string persian = "\xD9\xBE";         // one character, two bytes
  const struct {
    std::string name;
    std::string text;
    std::string cut;
  } cases[] = {
      {"short text whole", "hello", "hello"},
      {"empty stays empty", "", ""},
      {"500 ASCII to 400", std::string(500, 'a'), std::string(400, 'a')},
      {"exactly 400 whole", std::string(400, 'b'), std::string(400, 'b')},
      {"astral counts once", std::string(399, 'x') + astral + "tail", std::string(399, 'x') + astral},
      {"astral after the limit dropped whole", std::string(400, 'x') + astral, std::string(400, 'x')},
      {"two-byte characters",
       [&] {
         std::string s;
         for (int i = 0; i < 450; ++i) s += persian;
         return s;
       }(),
       [&] {
         std::string s;
         for (int i = 0; i < 400; ++i) s += persian;
         return s;
       }()},
      {"leading blanks kept", "   " + std::string(500, 'c'), "   " + std::string(397, 'c')},
  };
  for (const auto& c : cases) EXPECT_EQ(cut_speech_text(c.text), c.cut) << c.name;
}

TEST(SpeechText, BlankTexts) {
  const struct {
    std::string text;
    bool blank;
  } cases[] = {
      {"", true},
      {" \n\t\r ", true},
      {"\xE3\x80\x80\xC2\xA0", true},  // ideographic space, no-break space
      {" a ", false},
      {"-", false},
      {"\xE2\x80\x8B", false},  // zero-width space is not white space
  };
  for (const auto& c : cases) EXPECT_EQ(is_blank_speech_text(c.text), c.blank) << "[" << c.text << "]";
}

// Whichever of "-" and "_" comes first ends the part, so "zh_Hant-TW" gives "zh", and a leading
// separator gives empty text.
TEST(SpeechText, LanguagePart) {
  const struct {
    std::string lang, part;
  } cases[] = {
      {"fa-IR", "fa"}, {"en_US", "en"},      {"", ""},       {"fa", "fa"},
      {"-x", ""},      {"zh_Hant-TW", "zh"}, {"a-b_c", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(speech_language_part(c.lang), c.part) << c.lang;
}

}  // namespace
}  // namespace pelko
