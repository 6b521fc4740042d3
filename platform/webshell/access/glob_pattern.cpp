/*
 * Compiles a glob for window and webview labels and tests whole labels against it. compile() turns
 * the text into tokens and then picks a shape: plain text, or plain text with one star at the end,
 * is compared as bytes, and the rest goes through the token walk in matches(). Case counts, a star
 * also crosses separators, and a pattern with a syntax error yields an error and no object.
 */
#include "webshell/glob_pattern.hpp"

#include "utf8_cursor.hpp"

namespace webshell {

namespace {

// "/" and "\" are one character for label matching.
char32_t fold_separator(char32_t c) { return c == U'\\' ? U'/' : c; }

// ASCII without wildcards, sets or separators: such a character matches the
// same byte alone, so the text can be compared as bytes.
bool plain_ascii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Separators are kept out because they fold: "a/b" must also match "a\b", which a byte
    // comparison would miss.
    if (byte >= 0x80 || c == '*' || c == '?' || c == '[' || c == '/' || c == '\\') return false;
  }
  return true;
}

Error glob_error(std::string_view text, std::string_view what) {
  return Error{"invalid glob pattern `" + std::string(text) + "`: " + std::string(what)};
}

}  // namespace

Result<GlobPattern> GlobPattern::compile(std::string_view text) {
  GlobPattern pattern;
  pattern.text_ = std::string(text);
  std::size_t at = 0;
  while (at < text.size()) {
    const detail::Utf8Char c = detail::next_char(text, at);
    at += c.length;
    Token token;
    if (c.value == U'*') {
      // A run of stars means the same as one.
      if (!pattern.tokens_.empty() && pattern.tokens_.back().kind == Token::Kind::any_run) continue;
      token.kind = Token::Kind::any_run;
    } else if (c.value == U'?') {
      token.kind = Token::Kind::any_one;
    } else if (c.value == U'[') {
      token.kind = Token::Kind::set;
      // Only a "!" right after the bracket negates; later in the set it is an ordinary member.
      if (at < text.size() && text[at] == '!') {
        token.negated = true;
        ++at;
      }
      bool closed = false;
      bool first = true;
      while (at < text.size()) {
        detail::Utf8Char lo = detail::next_char(text, at);
        // A "]" in first place is a member, so "[]]" matches "]", while "[]" and "[!]" run out of
        // text and fail as unterminated.
        if (lo.value == U']' && !first) {
          at += lo.length;
          closed = true;
          break;
        }
        first = false;
        at += lo.length;
        char32_t last = lo.value;
        // "a-z" is a range; a "-" before the closing bracket is itself.
        if (at + 1 < text.size() && text[at] == '-' && text[at + 1] != ']') {
          const detail::Utf8Char hi = detail::next_char(text, at + 1);
          if (hi.value < lo.value) return glob_error(text, "character range out of order");
          last = hi.value;
          at += 1 + hi.length;
        }
        token.ranges.push_back({lo.value, last});
      }
      if (!closed) return glob_error(text, "unterminated character set");
    } else {
      token.kind = Token::Kind::literal;
      token.ch = fold_separator(c.value);
    }
    pattern.tokens_.push_back(std::move(token));
  }
  if (plain_ascii(text)) {
    pattern.shape_ = Shape::exact;
    pattern.literal_ = pattern.text_;
  } else if (text.ends_with('*') && plain_ascii(text.substr(0, text.size() - 1))) {
    // Only the text before the star is kept: "private-*" stores "private-", so "private-x" matches
    // and "private" does not.
    pattern.shape_ = Shape::prefix;
    pattern.literal_ = pattern.text_.substr(0, text.size() - 1);
  }
  return pattern;
}

bool GlobPattern::token_matches(const Token& token, char32_t c) {
  switch (token.kind) {
    case Token::Kind::literal: return token.ch == fold_separator(c);
    case Token::Kind::any_one: return true;
    case Token::Kind::any_run: return false;
    case Token::Kind::set: {
      auto in_set = [&token](char32_t x) {
        for (const Range& r : token.ranges) {
          if (x >= r.first && x <= r.last) return true;
        }
        return false;
      };
      bool found = in_set(c);
      // Set members are stored unfolded, so a separator is tried in both forms before negation
      // applies: "[!\]" refuses "/" because "\" is found.
      if (!found && (c == U'/' || c == U'\\')) found = in_set(c == U'/' ? U'\\' : U'/');
      return found != token.negated;
    }
  }
  return false;
}

bool GlobPattern::matches(std::string_view label) const {
  if (shape_ == Shape::exact) return label == literal_;
  if (shape_ == Shape::prefix) return label.starts_with(literal_);
  // Classic star backtracking: on a mismatch, let the last star swallow one
  // more character and retry from just after it.
  std::size_t p = 0, t = 0;
  // While star_p is npos no star has been passed, and a mismatch is final.
  std::size_t star_p = std::string::npos, star_t = 0;
  while (t < label.size()) {
    if (p < tokens_.size() && tokens_[p].kind == Token::Kind::any_run) {
      star_p = p++;
      star_t = t;
      continue;
    }
    const detail::Utf8Char c = detail::next_char(label, t);
    if (p < tokens_.size() && token_matches(tokens_[p], c.value)) {
      ++p;
      t += c.length;
      continue;
    }
    if (star_p == std::string::npos) return false;
    p = star_p + 1;
    // Moves by a whole character, which may take several bytes. For "*x" on "xx", the first x uses
    // up the tokens, the second finds none left, so the star swallows the first and the retry
    // matches.
    star_t += detail::next_char(label, star_t).length;
    t = star_t;
  }
  while (p < tokens_.size() && tokens_[p].kind == Token::Kind::any_run) ++p;
  // The label is used up, so a token left over means no match, as with "a?c" on "ac".
  return p == tokens_.size();
}

}  // namespace webshell
