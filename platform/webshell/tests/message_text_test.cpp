#include "message_text.hpp"

#include <gtest/gtest.h>

namespace webshell::detail {
namespace {

TEST(MessageText, LoneSurrogateEscapesBecomeReplacementCharacters) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {R"({"t":"a\ud83d"})", R"({"t":"a\ufffd"})"},  // high without its partner, at the end
      {R"({"t":"\ud83dx"})", R"({"t":"\ufffdx"})"},  // high followed by text
      {R"({"t":"\ude00"})", R"({"t":"\ufffd"})"},    // low alone
      {R"({"t":"\ud83d\ud83d\ude00"})", R"({"t":"\ufffd\ud83d\ude00"})"},  // a lone high before a pair
      {R"({"t":"\ud83d\ude00"})", R"({"t":"\ud83d\ude00"})"},              // a well-formed pair stays
      {R"({"t":"\\ud83d"})", R"({"t":"\\ud83d"})"},        // an escaped backslash: literal text
      {R"({"t":"\u00e9\n\""})", R"({"t":"\u00e9\n\""})"},  // other escapes stay
      {R"({"\ud800":1})", R"({"\ufffd":1})"},              // keys too
      {R"(["x", 1, "\uD800"])", R"(["x", 1, "\ufffd"])"},  // upper-case hex
  };
  for (const auto& c : cases) EXPECT_EQ(replace_lone_surrogate_escapes(c.in), c.out) << c.in;
}

TEST(MessageText, ParseReadsLoneSurrogatesAsReplacementAndRefusesNonJson) {
  const Json parsed = parse_message_text(R"({"key":"k","args":{"text":"a\ud83d"}})");
  ASSERT_TRUE(parsed.is_object());
  EXPECT_EQ(parsed["args"]["text"], "a\xef\xbf\xbd");
  EXPECT_EQ(parse_message_text(R"({"a":"\ud83d\ude00"})")["a"], "\xf0\x9f\x98\x80");
  EXPECT_TRUE(parse_message_text("{").is_discarded());
  EXPECT_TRUE(parse_message_text("not json").is_discarded());
}

}  // namespace
}  // namespace webshell::detail
