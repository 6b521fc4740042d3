// The system clock as the sign-in records and markers count time.
#pragma once

#include <cstdint>

namespace signin {

// Milliseconds since 1970-01-01 UTC from the precise system clock,
// truncated; 0 for a clock set before 1970.
std::int64_t now_unix_millis();

}  // namespace signin
