/*
 * Checks the glob matcher through its public interface: a table of pattern and label pairs for
 * matching, and a list of malformed patterns for compile errors. The pairs reach the exact, prefix
 * and token-walk routes, so a change to one route can be checked against the others.
 */
#include "webshell/glob_pattern.hpp"

#include <gtest/gtest.h>

namespace webshell {
namespace {

TEST(GlobPattern, Matching) {
  struct Case {
    std::string_view pattern;
    std::string_view label;
    bool match;
  } cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main2", false},
      {"main", "mai", false},
      {"pelko-battle-*", "pelko-battle-", true},
      {"pelko-battle-*", "pelko-battle-7", true},
      {"pelko-battle-*", "pelko-battle-a/b", true},
      {"pelko-battle-*", "pelko-game", false},
      {"private-*", "private", false},
      {"private-*", "private-x", true},
      {"*", "", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*x", "xxxxx", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c",
       "a\xC3\xA9"
       "c",
       true},  // one character, two bytes
      {"[abc]x", "bx", true},
      {"[abc]x", "dx", false},
      {"[a-c]", "b", true},
      {"[a-c]", "B", false},
      {"[!a-c]", "d", true},
      {"[!a-c]", "a", false},
      {"[]]", "]", true},
      {"[a-]", "-", true},
      {"a/b", "a\\b", true},
      {"a\\b", "a/b", true},
      {"[/]", "\\", true},
      {"[!\\]", "/", false},
      {"**", "anything", true},
      // Bytes that are no UTF-8, after a plain prefix and in a plain text.
      {"pelko-battle-*", "pelko-battle-\xFF", true},
      {"main", "ma\xFFn", false},
      {"", "", true},
      {"", "x", false},
      {"a/*", "a\\b", true},  // a prefix with a separator still folds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + std::string(c.label));
    Result<GlobPattern> pattern = GlobPattern::compile(c.pattern);
    ASSERT_TRUE(pattern.ok()) << pattern.error();
    EXPECT_EQ(pattern->matches(c.label), c.match);
    // The text comes back as written, even for "**", whose two stars are compiled into one token.
    EXPECT_EQ(pattern->text(), c.pattern);
  }
}

TEST(GlobPattern, SyntaxErrors) {
  // In "[]" and "[!]" the bracket counts as the first member, so both sets stay open just like
  // "[abc". The last one fails for its reversed range.
  for (std::string_view text : {"[abc", "[]", "[!]", "x[z-a]"}) {
    SCOPED_TRACE(text);
    Result<GlobPattern> pattern = GlobPattern::compile(text);
    ASSERT_FALSE(pattern.ok());
    // Only the quoted pattern is checked, which leaves the rest of the wording free to change.
    EXPECT_NE(pattern.error().find(std::string(text)), std::string::npos);
  }
}

}  // namespace
}  // namespace webshell
