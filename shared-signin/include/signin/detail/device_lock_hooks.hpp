// A seam for tests of the lock under load: lets a test process stop between
// judging a lock file stale and removing it, where a careless takeover would
// delete a lock that another process has just taken.
#pragma once

#include <filesystem>

namespace signin::detail {

using StaleLockPause = void (*)(const std::filesystem::path& lock_path);

// Called, when set, after a lock file was judged stale and before the
// takeover re-checks and removes it. Null (the default) does nothing.
void set_stale_lock_pause(StaleLockPause pause);

}  // namespace signin::detail
