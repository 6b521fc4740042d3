// The sign-in log on the process's real standard error.
#include "signin/signin_log.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace pelko {
namespace {

TEST(SigninLog, LinesFromManyThreadsStayWhole) {
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  testing::CapturedStderr captured;
  {
    // The threads join when this vector leaves the inner block, so all 1600 lines are written
    // before the capture is read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([t] {
        // Long enough that a split write would show.
        const std::string message = "thread " + std::to_string(t) + " " + std::string(3000, 'a' + t);
        for (int i = 0; i < kLines; ++i) signin_log(message);
      });
    }
  }
  const auto lines = captured.signin_lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  for (const std::string& line : lines) {
    // "[pelko-signin] " takes 15 characters and "thread " another 7, so index 22 holds the
    // thread's digit. That needs one-digit thread numbers, so at most ten threads.
    const int t = line.at(22) - '0';
    ASSERT_EQ(line, "[pelko-signin] thread " + std::to_string(t) + " " + std::string(3000, 'a' + t));
  }
}

TEST(SigninLog, AStandardErrorWithNoReaderNeitherFailsNorEndsTheProcess) {
  struct Case {
    const char* name;
    bool closed;  // the descriptor itself is closed rather than a dead pipe
  };
  for (const Case c : {Case{"pipe without reader", false}, Case{"closed descriptor", true}}) {
    SCOPED_TRACE(c.name);
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    ::close(p[0]);
    ::dup2(p[1], STDERR_FILENO);
    ::close(p[1]);
    // With the read end gone a write fails with EPIPE and raises SIGPIPE; with descriptor 2 closed
    // as well it fails with EBADF.
    if (c.closed) ::close(STDERR_FILENO);
    signin_log("mint: busy");
    signin_log("forget: no record");
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // A failed write may leave the stream's error flag set, which would outlast the restored
    // descriptor.
    clearerr(stderr);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    // A SIGPIPE that was merely blocked would not end the process but would still be pending here.
    EXPECT_NE(sigismember(&pending, SIGPIPE), 1);
  }
  testing::CapturedStderr captured;
  signin_log("still writing");
  EXPECT_EQ(captured.signin_lines(), std::vector<std::string>{"[pelko-signin] still writing"});
}

}  // namespace
}  // namespace pelko
