// The switch of the whole shared sign-in, and the signed-out-at marker value
// this process has already acted on.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pelko {

// The decision for a value of PELKO_SHARED_SIGNIN (none: unset): off only
// when it is valid UTF-8 and, trimmed of Unicode white space, exactly "0".
bool shared_signin_enabled_for(std::optional<std::string_view> value);

// Reads PELKO_SHARED_SIGNIN at every call.
bool shared_signin_enabled();

// Unix milliseconds of the last signed-out-at marker this process acted on.
// Only load and exchange are used on it: the start-up step, a sign-out from
// the own page and the signed-out check each exchange in what they saw.
inline std::atomic<std::int64_t> last_signed_out_seen{0};

}  // namespace pelko
