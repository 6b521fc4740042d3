// The progress event of an installer download.
#pragma once

#include <cstdint>
#include <string>

#include "webshell/app.hpp"

namespace pelko {

inline constexpr const char* kUpdateProgressEvent = "pelko://update-progress";

struct UpdateProgress {
  std::uint64_t received = 0;
  std::uint64_t total = 0;  // 0: no size was announced
  std::int32_t percent = -1;
};

// -1 without a total; otherwise received / total * 100 rounded half away from
// zero, at most 100.
std::int32_t update_percent(std::uint64_t received, std::uint64_t total);

// {"received":R,"total":T,"percent":P}: compact, in this key order.
std::string update_progress_json(const UpdateProgress& progress);

// Sends the event to every page and native listener of the application.
webshell::Status emit_update_progress(const webshell::App& app, const UpdateProgress& progress);

}  // namespace pelko
