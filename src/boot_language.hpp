// The installer's language, read from the registry by running `reg`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webshell/context.hpp"

namespace pelko {

// The registry key candidates: the publisher when there is one, then the
// second dot-separated part of the identifier when it has a dot.
std::vector<std::string> registry_key_candidates(const webshell::AppConfig& config);

// An unsigned 32-bit decimal: an optional "+", then only digits.
std::optional<std::uint32_t> parse_registry_number(std::string_view token);

// The language of a registry value: "fa", "en", "ar", or empty.
std::string boot_language_of(std::uint32_t value);

// The last token of `reg`'s standard output, separated by Unicode white
// space, after decoding it as UTF-8 with invalid sequences replaced.
std::optional<std::string> last_output_token(std::string_view output);

// Runs `reg query` for each candidate key and returns "fa", "en", "ar" or the
// empty text. Nothing is logged; every failure leads to the next candidate.
std::string read_boot_language(const webshell::AppConfig& config);

}  // namespace pelko
