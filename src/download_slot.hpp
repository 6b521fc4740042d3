// The running installer download, one per process, behind one lock. The
// set-up hook registers it empty as managed state.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace pelko {

struct Download {
  std::string path;
  std::uint64_t total = 0;  // 0: no size was announced
  std::uint64_t received = 0;
};

struct DownloadSlot {
  std::mutex lock;
  std::optional<Download> current;
};

}  // namespace pelko
