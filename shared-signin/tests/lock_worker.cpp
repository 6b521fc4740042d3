// A process that takes the device lock, for the tests of the lock under
// load. Standard input is the start signal: the worker begins when it ends.
//
//   signin_lock_worker count DIR ITERATIONS
//     takes and releases the lock ITERATIONS times around a read-modify-write
//     of DIR/counter; exits 3 when it finds another holder inside.
//   signin_lock_worker takeover DIR [pause]
//     tries once (time-out zero) and prints "taken PID" or "timeout"; a
//     holder keeps the lock until DIR/release exists. With "pause" it starts
//     at once, and when it has judged the lock file stale it prints "paused"
//     and waits until another process has taken the lock before it goes on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "signin/detail/device_lock_hooks.hpp"
#include "signin/device_lock.hpp"

namespace {

void wait_for_start() {
  char buf[64];
  while (::read(0, buf, sizeof buf) > 0) {
  }
}

std::int64_t now_ticks() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return signin::to_ticks(t);
}

// Waits until the lock file is a live one again: some other process took it.
void pause_until_taken_over(const std::filesystem::path& path) {
  std::printf("paused\n");
  std::fflush(stdout);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !signin::lock_is_stale(now_ticks(), signin::to_ticks(st.st_mtim)))
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

int read_counter(const std::filesystem::path& file) {
  FILE* f = std::fopen(file.c_str(), "r");
  if (!f) return 0;
  int n = 0;
  if (std::fscanf(f, "%d", &n) != 1) n = 0;
  std::fclose(f);
  return n;
}

bool write_counter(const std::filesystem::path& file, int n) {
  FILE* f = std::fopen(file.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "%d\n", n);
  return std::fclose(f) == 0;
}

int count(const std::filesystem::path& dir, int iterations) {
  wait_for_start();
  const auto holder = dir / "holder";
  for (int i = 0; i < iterations; ++i) {
    auto lock = signin::acquire_device_lock(dir, std::chrono::seconds(120));
    if (!lock) {
      std::printf("lock failed: %s\n", lock.error().text.c_str());
      return 4;
    }
    // Nobody else may be inside while we hold the lock.
    const int inside = ::open(holder.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (inside < 0) {
      std::printf("overlap\n");
      return 3;
    }
    const int n = read_counter(dir / "counter");
    std::this_thread::yield();
    if (!write_counter(dir / "counter", n + 1)) return 5;
    ::close(inside);
    ::unlink(holder.c_str());
  }
  std::printf("done\n");
  return 0;
}

int takeover(const std::filesystem::path& dir, bool pause) {
  if (pause) {
    signin::detail::set_stale_lock_pause(&pause_until_taken_over);
  } else {
    wait_for_start();
  }
  auto lock = signin::acquire_device_lock(dir, std::chrono::milliseconds(0));
  if (!lock) {
    std::printf(lock.error().kind == signin::LockFailure::Kind::timeout ? "timeout\n" : "error\n");
    return 0;
  }
  std::printf("taken %d\n", static_cast<int>(::getpid()));
  std::fflush(stdout);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!std::filesystem::exists(dir / "release") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "count") == 0) return count(argv[2], std::atoi(argv[3]));
  if (argc >= 3 && std::strcmp(argv[1], "takeover") == 0) {
    return takeover(argv[2], argc >= 4 && std::strcmp(argv[3], "pause") == 0);
  }
  std::fprintf(stderr, "usage: signin_lock_worker count DIR N | takeover DIR [pause]\n");
  return 64;
}
