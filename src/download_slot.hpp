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
  // The download that the chunks go to.
  std::optional<Download> current;
  // The download before it under another name: an installer and its
  // signature are two downloads, and either may come first.
  std::optional<Download> previous;
  // Set once an installer has been started: from then on begin and chunk
  // write nothing, so the downloaded files stay as they were checked.
  bool closed = false;
};

}  // namespace pelko
