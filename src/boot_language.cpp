#include "boot_language.hpp"

#include "platform/process/process.hpp"
#include "platform/text/utf8.hpp"

namespace pelko {

std::vector<std::string> registry_key_candidates(const webshell::AppConfig& config) {
  std::vector<std::string> candidates;
  if (config.publisher) candidates.push_back(*config.publisher);
  const std::string& id = config.identifier;
  if (const auto first = id.find('.'); first != std::string::npos) {
    const auto second = id.find('.', first + 1);
    candidates.push_back(
        id.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
  }
  return candidates;
}

std::optional<std::uint32_t> parse_registry_number(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::string boot_language_of(std::uint32_t value) {
  switch (value & 0x3ff) {
    case 0x29: return "fa";
    case 0x09: return "en";
    case 0x01: return "ar";
    default: return "";
  }
}

std::optional<std::string> last_output_token(std::string_view output) {
  const std::u32string text = platform::text::decode_utf8_lossy(output);
  std::size_t end = text.size();
  while (end > 0 && platform::text::is_white_space(text[end - 1])) --end;
  if (end == 0) return std::nullopt;
  std::size_t begin = end;
  while (begin > 0 && !platform::text::is_white_space(text[begin - 1])) --begin;
  return platform::text::encode_utf8(std::u32string_view(text).substr(begin, end - begin));
}

std::string read_boot_language(const webshell::AppConfig& config) {
  const std::string product = config.product_name.value_or("");
  for (const std::string& candidate : registry_key_candidates(config)) {
    const std::string key = "HKCU\\Software\\" + candidate + "\\" + product;
    // The exit code is not looked at: a missing value prints only to
    // standard error and leaves no token.
    const auto run = platform::process::run_and_capture("reg", {"query", key, "/v", "Installer Language"});
    if (!run) continue;
    const auto token = last_output_token(run->standard_output);
    if (!token) continue;
    const auto number = parse_registry_number(*token);
    if (!number) continue;
    return boot_language_of(*number);
  }
  return "";
}

}  // namespace pelko
