// The device lock's file protocol, which every application of the family
// speaks: the holder creates "device.lock" exclusively, writes its process id
// and a line feed, and deletes the file when done; a file last written more
// than 20 s ago was left by a holder that died and is taken over.
//
// Taking over a stale file is two steps (delete, then create), and a careless
// delete can hit a file that another process has just created:
//   A and B both find the stale file; A deletes it and creates its own; B,
//   which judged the old file stale a moment before, now deletes A's file,
//   creates one of its own, and both believe they hold the lock.
// The same happens when a holder that outlived the 20 s deletes "device.lock"
// on release after someone else took it over.
//
// So every delete goes through a second, kernel-held lock: flock on the
// sibling file "device.lock.guard" (never deleted, so everyone locks the same
// file). Under it, the deleter looks at "device.lock" again and removes it
// only if it is still the very file it judged: a takeover only when that file
// is still stale (a file created since is never stale), a release only when
// it is still the file this lock created (same device, inode and last-write
// time). Creating "device.lock" needs no guard: the exclusive create stays the
// one atomic step, so applications that do not know the guard still exclude
// each other and us. The guard is taken without waiting during a takeover, so
// a busy guard only means another process is doing the same takeover; we wait
// and look again.
//
// Where the guard cannot be used (a folder or a link in its place, a file
// system without flock), takeover and release go ahead without it, with the
// same checks: that is how applications that do not know the guard work, and
// a stale lock that is never taken over would lock the family out for good.
#include "signin/device_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "platform/posix/regular_file.hpp"
#include "platform/posix/unique_fd.hpp"
#include "signin/detail/device_lock_hooks.hpp"
#include "signin/notice.hpp"
#include "signin/signin_dir.hpp"

namespace signin {
namespace {

constexpr std::int64_t kStaleAfterTicks = 20LL * 10'000'000;  // 20 s in 100-ns units
constexpr auto kPollInterval = std::chrono::milliseconds(40);

std::atomic<detail::StaleLockPause> stale_lock_pause{nullptr};

std::int64_t now_ticks() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return to_ticks(t);
}

LockFileIdentity identity_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), to_ticks(st.st_mtim)};
}

std::string errno_text(const std::filesystem::path& path, int error) {
  return path.string() + ": " + std::strerror(error);
}

using Fd = platform::posix::UniqueFd;

// The takeover guard on "device.lock.guard"; held while the Fd is open with
// the flock taken.
struct Guard {
  Fd fd;
  // Empty when the guard can be used; otherwise why not.
  std::string unusable;
};

// Opened without waiting (a FIFO there must not stop the caller) and only
// as a regular file: a folder, a link or a device in its place cannot serve.
Guard open_guard(const std::filesystem::path& lock_path) {
  std::filesystem::path path = lock_path;
  path += ".guard";
  auto opened = platform::posix::open_regular_file(path.c_str(), O_RDWR | O_CREAT, 0600);
  if (opened.not_regular) return {Fd(), path.string() + ": not a regular file"};
  if (!opened.fd) return {Fd(), errno_text(path, opened.error)};
  return {std::move(opened.fd), {}};
}

enum class GuardState { held, busy, unusable };

GuardState lock_guard(Guard& guard, bool wait) {
  if (!guard.fd) return GuardState::unusable;
  for (;;) {
    if (::flock(guard.fd.get(), LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return GuardState::held;
    if (errno == EWOULDBLOCK && !wait) return GuardState::busy;
    if (errno != EINTR) break;
  }
  // A file system without flock (ENOLCK, EOPNOTSUPP, EINVAL).
  guard.unusable = std::string("flock: ") + std::strerror(errno);
  return GuardState::unusable;
}

// Without the guard the lock still works as every application of the family
// knows it: a stale file is taken over and a lock file removed after the
// same checks, only without the protection against a takeover racing
// another. Said once, so that whoever looks after the machine can mend it.
void note_unusable_guard(const Guard& guard) {
  static std::atomic<bool> noted{false};
  if (noted.exchange(true)) return;
  notice("device lock: the takeover guard cannot be used (" + guard.unusable + "); going on without it");
}

// Takes the guard, or finds it unusable (and says so); false only while
// another process holds it.
bool take_guard(Guard& guard, bool wait) {
  switch (lock_guard(guard, wait)) {
    case GuardState::held: return true;
    case GuardState::busy: return false;
    case GuardState::unusable: note_unusable_guard(guard); return true;
  }
  return false;
}

enum class Takeover { removed, gone, kept };

// Removes the lock file if it is still the stale file that was judged.
Takeover take_over_stale(const std::filesystem::path& path, const LockFileIdentity& judged) {
  Guard guard = open_guard(path);
  if (!take_guard(guard, false)) return Takeover::kept;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Takeover::gone : Takeover::kept;
  const LockFileIdentity found = identity_of(st);
  if (found != judged || !lock_is_stale(now_ticks(), found.modified_ticks)) return Takeover::kept;
  return ::unlink(path.c_str()) == 0 ? Takeover::removed : Takeover::kept;
}

// Creates the lock file; -1 with errno on failure.
int create_lock_file(const std::filesystem::path& path, LockFileIdentity& identity) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return -1;
  const std::string text = std::to_string(::getpid()) + "\n";
  // A failed write still leaves a lock file: its existence is the lock.
  [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
  struct stat st {};
  if (::fstat(fd, &st) == 0) identity = identity_of(st);
  ::close(fd);
  return 0;
}

}  // namespace

namespace detail {
void set_stale_lock_pause(StaleLockPause pause) { stale_lock_pause.store(pause); }
}  // namespace detail

std::int64_t to_ticks(const std::timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 10'000'000 + t.tv_nsec / 100;
}

bool lock_is_stale(std::int64_t now, std::int64_t written) {
  return now >= written && now - written > kStaleAfterTicks;
}

DeviceLock::DeviceLock(std::filesystem::path path, LockFileIdentity identity)
    : path_(std::move(path)), identity_(identity), held_(true) {}

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : path_(std::move(other.path_)), identity_(other.identity_), held_(other.held_) {
  other.held_ = false;
}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
  if (this != &other) {
    release_device_lock(*this);
    path_ = std::move(other.path_);
    identity_ = other.identity_;
    held_ = other.held_;
    other.held_ = false;
  }
  return *this;
}

DeviceLock::~DeviceLock() { release_device_lock(*this); }

Result<DeviceLock, LockFailure> acquire_device_lock(const std::filesystem::path& dir,
                                                    std::chrono::milliseconds timeout) {
  if (std::string error = prepare_signin_dir(dir); !error.empty()) {
    return LockFailure{LockFailure::Kind::io, std::move(error)};
  }
  const std::filesystem::path path = dir / "device.lock";
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    LockFileIdentity identity;
    if (create_lock_file(path, identity) == 0) return DeviceLock(path, identity);
    if (errno != EEXIST) return LockFailure{LockFailure::Kind::io, errno_text(path, errno)};

    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && lock_is_stale(now_ticks(), to_ticks(st.st_mtim))) {
      if (const auto pause = stale_lock_pause.load()) pause(path);
      // A removed or vanished file: try again at once. A file that could not
      // be removed is waited on like a live one, so a stale file that cannot
      // be deleted ends in a time-out rather than a busy loop.
      if (take_over_stale(path, identity_of(st)) != Takeover::kept) continue;
    }
    if (std::chrono::steady_clock::now() - start >= timeout)
      return LockFailure{LockFailure::Kind::timeout, {}};
    std::this_thread::sleep_for(kPollInterval);
  }
}

void release_device_lock(DeviceLock& lock) {
  if (!lock.held_) return;
  lock.held_ = false;
  Guard guard = open_guard(lock.path_);
  (void)take_guard(guard, true);
  // Errors are ignored: a lock file that stays behind turns stale in 20 s.
  struct stat st {};
  if (::lstat(lock.path_.c_str(), &st) == 0 && identity_of(st) == lock.identity_)
    ::unlink(lock.path_.c_str());
}

}  // namespace signin
