// The signed-out-at marker: the time of the last sign-out everywhere, which
// the family's other applications watch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace signin {

// The value in dir/"signed-out-at"; 0 when there is none or it is damaged.
std::int64_t read_signed_out_at(const std::filesystem::path& dir);

// Parses a marker text: Unicode white space around an optional sign and
// digits only; 0 for anything else or a value out of range.
std::int64_t parse_signed_out_at(std::string_view text);

// Writes `value` and a line feed to dir/"signed-out-at", creating or
// truncating it. False when that failed.
bool write_signed_out_at(const std::filesystem::path& dir, std::int64_t value);

}  // namespace signin
