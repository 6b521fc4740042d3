#include "platform/text/utf8.hpp"

#include <gtest/gtest.h>

namespace platform::text {
namespace {

TEST(Utf8, ValidityTable) {
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"\xd9\x81\xd8\xa7", true},   // Persian letters
      {"\xf0\x9f\x93\xa1", true},   // emoji, 4 bytes
      {"\xc0\xaf", false},          // overlong "/"
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xe2\x86", false},          // truncated
      {"\xff", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, LossyDecodeReplacesEachBrokenSequence) {
  EXPECT_EQ(decode_utf8_lossy("a\xff"
                              "b\xe2\x86"),
            U"a\uFFFDb\uFFFD");
  EXPECT_EQ(encode_utf8(decode_utf8_lossy("\xd9\x81")), "\xd9\x81");
}

TEST(Utf8, TrimWhiteSpaceTable) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"  x y  ", "x y"},
      {"\xe2\x80\x83x\xe3\x80\x80", "x"},  // em space and ideographic space
      {"\xc2\x85x\xc2\xa0", "x"},          // NEL and no-break space
      {"\xe2\x80\x8bx", "\xe2\x80\x8bx"},  // zero-width space is not white space
      {"\xff x \xff", "\xff x \xff"},      // invalid bytes stay
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.in), c.out) << c.in;
}

TEST(Utf8, CodePointEscapeClasses) {
  EXPECT_TRUE(needs_code_point_escape(0x01));
  EXPECT_TRUE(needs_code_point_escape(0x200E));  // format: left-to-right mark
  EXPECT_TRUE(needs_code_point_escape(0x2028));  // line separator
  EXPECT_TRUE(needs_code_point_escape(0x0301));  // combining acute accent
  EXPECT_TRUE(needs_code_point_escape(0x0378));  // unassigned
  EXPECT_FALSE(needs_code_point_escape('a'));
  EXPECT_FALSE(needs_code_point_escape('\''));
  EXPECT_FALSE(needs_code_point_escape(0x06A9));   // Persian keheh
  EXPECT_FALSE(needs_code_point_escape(0x1F4E1));  // satellite antenna emoji
}

}  // namespace
}  // namespace platform::text
