#include "update_progress.hpp"

#include <algorithm>
#include <cmath>

namespace pelko {

std::int32_t update_percent(std::uint64_t received, std::uint64_t total) {
  if (total == 0) return -1;
  const double share = static_cast<double>(received) / static_cast<double>(total) * 100.0;
  // std::round rounds halves away from zero; the cap comes before the
  // conversion, so a size far beyond the total cannot overflow it.
  return static_cast<std::int32_t>(std::min(std::round(share), 100.0));
}

std::string update_progress_json(const UpdateProgress& progress) {
  return "{\"received\":" + std::to_string(progress.received) +
         ",\"total\":" + std::to_string(progress.total) + ",\"percent\":" + std::to_string(progress.percent) +
         "}";
}

webshell::Status emit_update_progress(const webshell::App& app, const UpdateProgress& progress) {
  const auto payload = webshell::Json::parse(update_progress_json(progress), nullptr, false);
  if (payload.is_discarded()) return webshell::Error{"update progress: cannot write the event"};
  return app.emit(kUpdateProgressEvent, payload);
}

}  // namespace pelko
