#include "signin/notice.hpp"

#include <atomic>

namespace signin {
namespace {

// Constant-initialized, so a sink set during another file's static
// initialization is never overwritten.
std::atomic<NoticeSink> current_sink{nullptr};

}  // namespace

void set_notice_sink(NoticeSink sink) { current_sink.store(sink); }

void notice(std::string_view message) {
  if (const NoticeSink sink = current_sink.load()) sink(message);
}

}  // namespace signin
