/*
 * Checks that text becomes a script string literal in two ways: by comparing the exact escapes,
 * and by letting Node evaluate the literal and comparing the bytes that come back.
 */
#include "quote_script_string.hpp"

#include <string>

#include <gtest/gtest.h>

#include "node_script.hpp"

namespace {

using pelko::quote_script_string;
using namespace std::string_literals;

TEST(QuoteScriptString, WritesEscapes) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"empty", "", R"("")"},
      {"plain address", "https://app.pelko.ir/app/quorel?standalone=1&sv=1.1.0.15",
       R"("https://app.pelko.ir/app/quorel?standalone=1&sv=1.1.0.15")"},
      {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
      {"single quote stays", "it's", R"("it's")"},
      {"short escapes", "a\tb\rc\nd", R"("a\tb\rc\nd")"},
      {"NUL", "a\0b"s, R"("a\0b")"},
      {"NUL before a digit",
       "a\0"
       "1"s,
       R"("a\u{0}1")"},
      {"NUL at the end", "a\0"s, R"("a\0")"},
      {"other controls", "\x01\x1f\x7f\u0085", R"("\u{1}\u{1f}\u{7f}\u{85}")"},
      {"line and paragraph separators", "a\u2028b\u2029c", R"("a\u{2028}b\u{2029}c")"},
      {"format characters", "\u200c\u200f\ufeff", R"("\u{200c}\u{200f}\u{feff}")"},
      {"combining mark", "e\u0301", R"("e\u{301}")"},
      {"Persian with a kasra", "کارسازِ", "\"کارساز\\u{650}\""},
      {"unassigned code point", "\U000E0080", R"("\u{e0080}")"},
      {"private use", "\ue000", R"("\u{e000}")"},
      {"printable text stays", "Quorel پلکو 📡 <&>", "\"Quorel پلکو 📡 <&>\""},
      {"invalid UTF-8 reads as U+FFFD",
       "a\xff"
       "b",
       "\"a\uFFFDb\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quote_script_string(c.text), c.expected) << c.name;
}

// The literal, evaluated by a real script engine in strict mode, gives back
// exactly the text.
TEST(QuoteScriptString, RoundTripsThroughAScriptEngine) {
  const std::string texts[] = {
      "https://app.pelko.ir/app/quorel?standalone=1&sv=1.1.0.15",
      R"(https://app.pelko.ir/app/quorel?q="x"&p=\y&r='z')",
      "\0"
      "12\0x\0"s,
      "tab\there\r\nnext\u2028\u2029",
      "\x01\x08\x0b\x0c\x1b\x7f",
      "e\u0301 \u200d\ufeff",
      "پلکو · کدِ خطا 📡 \U0001F600",
      "\\u{41} \\x41 ${x} `t`",
  };
  for (const std::string& text : texts) {
    // Hex output keeps control characters and line ends out of the pipe, so the comparison covers
    // each byte of the text.
    const std::string script = "'use strict';\nconst s = " + quote_script_string(text) +
                               ";\nprocess.stdout.write(Buffer.from(s, 'utf8').toString('hex'));\n";
    std::string error;
    const auto output = pelko::testing::run_node_script(script, &error);
    ASSERT_TRUE(output.has_value()) << script << "\n" << error;
    EXPECT_EQ(*output, pelko::testing::to_hex(text)) << script;
  }
}

}  // namespace
