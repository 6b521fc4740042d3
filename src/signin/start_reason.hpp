// Why the start-up sign-in step fell back to the page's own sign-in.
#pragma once

#include <array>
#include <string_view>

namespace pelko {

enum class StartReason { NoRecord, Refused, Offline, Busy, NoVault };

inline constexpr std::array<std::string_view, 5> kStartReasonWords{"no-record", "refused", "offline", "busy",
                                                                   "no-vault"};

constexpr std::string_view start_reason_word(StartReason reason) {
  return kStartReasonWords[static_cast<std::size_t>(reason)];
}

}  // namespace pelko
