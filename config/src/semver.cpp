#include "config/semver.hpp"

#include <cstdint>
#include <limits>
#include <optional>

namespace pelko::config {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

std::optional<std::uint64_t> parse_number(std::string_view s) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : s) {
    if (!is_digit(c)) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Dot-separated identifiers; in a pre-release a numeric one has no leading zero.
bool valid_identifiers(std::string_view s, bool pre_release) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = s.find('.', start);
    const std::string_view id = s.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (id.empty()) return false;
    bool numeric = true;
    for (char c : id) {
      if (!is_identifier_char(c)) return false;
      numeric = numeric && is_digit(c);
    }
    if (pre_release && numeric && id.size() > 1 && id[0] == '0') return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

webshell::Result<webshell::SemVer> parse_semver(std::string_view text) {
  const webshell::Error error{"invalid semantic version `" + std::string(text) + "`"};
  std::string_view rest = text;
  std::string_view build, pre;
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    build = rest.substr(plus + 1);
    if (!valid_identifiers(build, false)) return error;
    rest = rest.substr(0, plus);
  }
  if (const std::size_t minus = rest.find('-'); minus != std::string_view::npos) {
    pre = rest.substr(minus + 1);
    if (!valid_identifiers(pre, true)) return error;
    rest = rest.substr(0, minus);
  }
  std::optional<std::uint64_t> numbers[3];
  for (int i = 0; i < 3; ++i) {
    const std::size_t dot = rest.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return error;
    numbers[i] = parse_number(rest.substr(0, dot));
    if (!numbers[i]) return error;
    rest = i < 2 ? rest.substr(dot + 1) : std::string_view{};
  }
  return webshell::SemVer{*numbers[0], *numbers[1], *numbers[2], std::string(pre), std::string(build)};
}

}  // namespace pelko::config
