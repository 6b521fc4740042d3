// The device lock: the file "device.lock" in the sign-in folder, created
// exclusively by its holder and deleted when the holder is done. It
// serialises the writers of the shared record across processes.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

#include "signin/result.hpp"

namespace signin {

// Identifies one lock file: a new file at the same path is another lock.
struct LockFileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified_ticks = 0;  // last write, in 100-ns units
  friend bool operator==(const LockFileIdentity&, const LockFileIdentity&) = default;
};

// Held while this process owns "device.lock"; releases it when it ends.
class DeviceLock {
 public:
  DeviceLock(std::filesystem::path path, LockFileIdentity identity);
  DeviceLock(DeviceLock&& other) noexcept;
  DeviceLock& operator=(DeviceLock&& other) noexcept;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  ~DeviceLock();

  const std::filesystem::path& path() const { return path_; }
  bool held() const { return held_; }

 private:
  friend void release_device_lock(DeviceLock& lock);
  std::filesystem::path path_;
  LockFileIdentity identity_;
  bool held_ = false;
};

struct LockFailure {
  enum class Kind { timeout, io };
  Kind kind;
  std::string text;  // empty for a time-out
};

// Takes the lock in `dir`, waiting up to `timeout` (a time-out of zero still
// makes one attempt). A lock file last written more than 20 s ago is stale
// and taken over.
Result<DeviceLock, LockFailure> acquire_device_lock(const std::filesystem::path& dir,
                                                    std::chrono::milliseconds timeout);

// Deletes the lock file if this lock still holds it. Runs when the lock ends.
void release_device_lock(DeviceLock& lock);

// Both times in 100-ns units of the system clock: stale when now is not
// earlier than the last write and lies more than 20 s after it.
bool lock_is_stale(std::int64_t now_ticks, std::int64_t written_ticks);

// 100-ns units of a system-clock time.
std::int64_t to_ticks(const std::timespec& t);

}  // namespace signin
