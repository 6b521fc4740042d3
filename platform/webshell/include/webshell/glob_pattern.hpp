// Glob patterns for window and webview labels: "*" matches any run of
// characters (also none), "?" any one character, "[...]" one character of the
// set and "[!...]" one outside it; every other character matches itself, with
// letter case significant, and "/" and "\" count as the same character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "webshell/result.hpp"

namespace webshell {

class GlobPattern {
 public:
  // The compiled pattern, or an error naming the pattern and the fault.
  static Result<GlobPattern> compile(std::string_view text);

  bool matches(std::string_view label) const;
  const std::string& text() const { return text_; }

 private:
  struct Range {
    char32_t first, last;
  };
  struct Token {
    enum class Kind { literal, any_one, any_run, set } kind;
    char32_t ch = 0;
    bool negated = false;
    std::vector<Range> ranges;
  };

  // The shapes that the access table's patterns have ("main",
  // "pelko-battle-*"), matched byte by byte without decoding the label.
  enum class Shape { general, exact, prefix };

  GlobPattern() = default;
  static bool token_matches(const Token& token, char32_t c);

  std::string text_;
  std::vector<Token> tokens_;
  Shape shape_ = Shape::general;
  std::string literal_;  // the text to compare for the exact and prefix shapes
};

}  // namespace webshell
