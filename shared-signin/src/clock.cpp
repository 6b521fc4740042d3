/*
 * Joins the clock's seconds and nanoseconds into one count.
 */
#include "signin/clock.hpp"

#include <time.h>

namespace signin {

std::int64_t now_unix_millis() {
  timespec t{};
  if (::clock_gettime(CLOCK_REALTIME, &t) != 0 || t.tv_sec < 0) return 0;
  // 2 s and 1,999,999 ns give 2001.
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

}  // namespace signin
