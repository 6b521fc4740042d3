/*
 * Tests the device lock, a file named device.lock whose text is the holder's pid and whose write
 * time tells whether it is stale. Most cases run in this process: they plant a lock file of a
 * chosen age, try to acquire the lock, and look at the file, the result and the guard. The last
 * two start worker processes that compete for one folder and are released together through a pipe.
 * Each test has its own temporary folder, so no lock file carries over to the next.
 */
#include "signin/device_lock.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "signin/notice.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace signin {
namespace {

using namespace std::chrono_literals;
using testing::Child;
using testing::ChildSpec;
using testing::TempDir;

constexpr std::int64_t kSecond = 10'000'000;  // in 100-ns units

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Dates a file's last write `offset` from now.
void set_written(const std::filesystem::path& path, std::chrono::seconds offset) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // utimensat takes the access time first and the write time second; only the write time is
  // shifted, as it decides the age.
  timespec times[2] = {now, now};
  times[1].tv_sec += offset.count();
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// The planted text is another pid, so reading the file later shows whether it was left alone or
// replaced.
void plant_lock(const std::filesystem::path& dir, std::chrono::seconds offset) {
  std::ofstream(dir / "device.lock") << "999999\n";
  set_written(dir / "device.lock", offset);
}

TEST(LockIsStale, MoreThanTwentySecondsAndNotInTheFuture) {
  // A fixed clock value, so that the cases can sit exactly on the 20 s limit and one tick past it.
  const std::int64_t now = 1'700'000'000LL * kSecond;
  struct Case {
    std::int64_t written;
    bool stale;
  } cases[] = {
      {now, false},
      {now - 20 * kSecond, false},     // exactly 20 s is honoured
      {now - 20 * kSecond - 1, true},  // 20 s and 100 ns is stale
      {now - 3600 * kSecond, true},
      {now + 1, false},  // in the future: never stale
      {now + 3600 * kSecond, false},
  };
  for (const Case& c : cases) EXPECT_EQ(lock_is_stale(now, c.written), c.stale) << now - c.written;
}

TEST(DeviceLock, TakenWithThePidAndDeletedWhenItEnds) {
  TempDir base;
  // Neither folder exists yet, so taking the lock has to create the parents as well.
  const auto dir = base.path() / "missing" / "parents";
  {
    auto lock = acquire_device_lock(dir, 0ms);
    ASSERT_TRUE(lock) << lock.error().text;
    EXPECT_TRUE(lock->held());
    EXPECT_EQ(lock->path(), dir / "device.lock");
    EXPECT_EQ(read_file(dir / "device.lock"), std::to_string(::getpid()) + "\n");

    // Moving the guard moves the lock; the moved-from guard releases nothing.
    DeviceLock moved = std::move(lock.value());
    // Only the guard inside the result was moved from; the result still holds a guard that can be
    // asked.
    EXPECT_FALSE(lock->held());
    EXPECT_TRUE(moved.held());
    EXPECT_TRUE(std::filesystem::exists(dir / "device.lock"));
  }
  // Both guards have gone out of scope here, and the one that held the lock has deleted the file.
  EXPECT_FALSE(std::filesystem::exists(dir / "device.lock"));
  auto again = acquire_device_lock(dir, 0ms);
  ASSERT_TRUE(again);
  release_device_lock(*again);
  EXPECT_FALSE(again->held());
  EXPECT_FALSE(std::filesystem::exists(dir / "device.lock"));
}

TEST(DeviceLock, LiveLockFilesAreWaitedOnUntilTheTimeout) {
  // The 19 s case stays one second inside the limit, which leaves room for the time between
  // planting the file and judging it.
  struct Case {
    std::string name;
    std::chrono::seconds written;
    std::chrono::milliseconds timeout;
  } cases[] = {
      {"fresh, time-out zero: one attempt", -1s, 0ms},
      {"fresh, a short wait", -1s, 200ms},
      {"19 s old", -19s, 0ms},
      {"dated in the future", 3600s, 150ms},
  };
  for (const Case& c : cases) {
    TempDir dir;
    plant_lock(dir.path(), c.written);
    auto lock = acquire_device_lock(dir.path(), c.timeout);
    ASSERT_FALSE(lock) << c.name;
    EXPECT_EQ(lock.error().kind, LockFailure::Kind::timeout) << c.name;
    EXPECT_EQ(lock.error().text, "") << c.name;
    EXPECT_EQ(read_file(dir.path() / "device.lock"), "999999\n") << c.name << ": left alone";
  }
}

TEST(DeviceLock, StaleLockFileIsTakenOverAtOnce) {
  TempDir dir;
  // The zero time-out allows one attempt, so the take-over has to succeed within it, without a
  // wait.
  plant_lock(dir.path(), -21s);
  auto lock = acquire_device_lock(dir.path(), 0ms);
  ASSERT_TRUE(lock);
  EXPECT_EQ(read_file(dir.path() / "device.lock"), std::to_string(::getpid()) + "\n");
}

// The sink is a plain function with no captures, so the messages are collected in this shared
// list.
std::vector<std::string> notices;
void keep_notice(std::string_view message) { notices.emplace_back(message); }

TEST(DeviceLock, StaleLockIsTakenOverWhereTheGuardCannotBeUsed) {
  set_notice_sink(keep_notice);
  struct Case {
    std::string name;
    void (*make)(const std::filesystem::path& guard);
  } cases[] = {
      {"folder", [](auto& g) { std::filesystem::create_directory(g); }},
      {"dangling link", [](auto& g) { std::filesystem::create_symlink("/nonexistent/guard", g); }},
      {"FIFO", [](auto& g) { ASSERT_EQ(::mkfifo(g.c_str(), 0600), 0); }},
  };
  // Each case blocks the guard path in a different way, and the stale lock must still be taken.
  // The cases share one process because the notice is expected once in all. A test that set off
  // the notice earlier in the same process would leave none for this sink.
  for (const Case& c : cases) {
    TempDir dir;
    c.make(dir.path() / "device.lock.guard");
    plant_lock(dir.path(), -21s);
    {
      auto lock = acquire_device_lock(dir.path(), 0ms);
      ASSERT_TRUE(lock) << c.name;
      EXPECT_EQ(read_file(dir.path() / "device.lock"), std::to_string(::getpid()) + "\n") << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "device.lock")) << c.name << ": released";
  }
  // Cleared before the ASSERT below, which can return from the test.
  set_notice_sink(nullptr);
  // Once per process, naming the guard.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("device.lock.guard"), std::string::npos) << notices[0];
}

TEST(DeviceLock, StaleFileThatCannotBeRemovedEndsInATimeout) {
  TempDir dir;
  // A non-empty folder in the lock file's place: it exists, is stale, and
  // cannot be unlinked. The wait must end rather than spin.
  std::filesystem::create_directories(dir.path() / "device.lock" / "x");
  // Dated after the inner folder is made, since adding an entry renews the outer folder's write
  // time.
  set_written(dir.path() / "device.lock", -60s);
  auto lock = acquire_device_lock(dir.path(), 100ms);
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().kind, LockFailure::Kind::timeout);
}

TEST(DeviceLock, FolderThatCannotBeMadeIsAnIoError) {
  TempDir dir;
  // A plain file stands where a parent folder is needed. The failure must come back as an io error
  // with a text, not as a timeout.
  std::ofstream(dir.path() / "file") << "x";
  auto lock = acquire_device_lock(dir.path() / "file" / "sub", 1000ms);
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().kind, LockFailure::Kind::io);
  EXPECT_NE(lock.error().text, "");
}

TEST(DeviceLock, HolderWhoseLockWasTakenOverLeavesTheSuccessorsFile) {
  TempDir dir;
  auto first = acquire_device_lock(dir.path(), 0ms);
  ASSERT_TRUE(first);
  // The first holder stalls past 20 s; another takes the lock over.
  set_written(dir.path() / "device.lock", -30s);
  auto second = acquire_device_lock(dir.path(), 0ms);
  ASSERT_TRUE(second);
  // Both guards belong to this process and write the same pid, so the text cannot tell their files
  // apart. The inode number can.
  struct stat taken {};
  ASSERT_EQ(::stat((dir.path() / "device.lock").c_str(), &taken), 0);

  release_device_lock(*first);
  struct stat after {};
  ASSERT_EQ(::stat((dir.path() / "device.lock").c_str(), &after), 0) << "the successor's lock was deleted";
  EXPECT_EQ(after.st_ino, taken.st_ino);
  // The first guard's release has already run, so being turned away here shows that the second
  // still holds the lock.
  auto third = acquire_device_lock(dir.path(), 0ms);
  EXPECT_FALSE(third) << "the lock must still be held";

  release_device_lock(*second);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "device.lock"));
}

std::string worker_path() { return SIGNIN_LOCK_WORKER; }

TEST(DeviceLockUnderLoad, ReadModifyWriteOfManyProcessesNeverOverlaps) {
  TempDir dir;
  constexpr int kWorkers = 16;
  constexpr int kIterations = 40;
  // The pipe is the start signal: each worker reads its end as standard input and begins at end of
  // file, which comes once the last write end is closed. O_CLOEXEC keeps the write end out of the
  // workers, where an open copy would hold back that end of file.
  int start[2];
  ASSERT_EQ(::pipe2(start, O_CLOEXEC), 0);
  std::vector<std::unique_ptr<Child>> workers;
  for (int i = 0; i < kWorkers; ++i) {
    ChildSpec spec{{worker_path(), "count", dir.path().string(), std::to_string(kIterations)}};
    spec.input_fd = start[0];
    workers.push_back(std::make_unique<Child>(spec));
    ASSERT_TRUE(workers.back()->started());
  }
  ::close(start[0]);
  ::close(start[1]);  // everyone starts now
  for (auto& w : workers) {
    const auto result = w->finish();
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "done\n");
  }
  // 16 workers times 40 rounds make 640; two overlapping rounds could lose an update and leave a
  // smaller number.
  EXPECT_EQ(read_file(dir.path() / "counter"), std::to_string(kWorkers * kIterations) + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "device.lock"));
}

TEST(DeviceLockUnderLoad, StaleLockFoundByManyAtOnceIsTakenOverByExactlyOne) {
  TempDir dir;
  plant_lock(dir.path(), -60s);

  // One process judges the file stale first and is held up right there,
  // until the others have taken the lock over; resuming, it must not delete
  // the new holder's file.
  Child paused({{worker_path(), "takeover", dir.path().string(), "pause"}});
  ASSERT_TRUE(paused.started());
  // The other workers are started only after this line, so the paused one has certainly judged the
  // planted file stale before any of them can replace it.
  ASSERT_EQ(paused.read_line(), "paused");

  constexpr int kOthers = 15;
  int start[2];
  ASSERT_EQ(::pipe2(start, O_CLOEXEC), 0);
  std::vector<std::unique_ptr<Child>> others;
  for (int i = 0; i < kOthers; ++i) {
    ChildSpec spec{{worker_path(), "takeover", dir.path().string()}};
    spec.input_fd = start[0];
    others.push_back(std::make_unique<Child>(spec));
  }
  ::close(start[0]);
  ::close(start[1]);

  // Each worker prints one line; the holder keeps the lock until released.
  int taken = 0;
  std::string holder_pid;
  std::vector<Child*> all = {&paused};
  for (auto& o : others) all.push_back(o.get());
  // One line from each worker means that every attempt is settled before the release file is
  // written.
  for (Child* w : all) {
    const std::optional<std::string> line = w->read_line();
    ASSERT_TRUE(line);
    // rfind at position 0 tests for the prefix, and substr(6) skips the six characters of "taken "
    // to leave the pid.
    if (line->rfind("taken ", 0) == 0) {
      ++taken;
      holder_pid = line->substr(6);
    } else {
      EXPECT_EQ(*line, "timeout");
    }
  }
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(read_file(dir.path() / "device.lock"), holder_pid + "\n") << "the holder's file is intact";

  // The holder polls for this file and exits when it appears, which also drops the lock.
  std::ofstream(dir.path() / "release") << "";
  for (Child* w : all) EXPECT_EQ(w->finish().exit_code, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "device.lock"));
}

}  // namespace
}  // namespace signin
