/*
 * Checks the process functions against real children that report what they saw. Captured runs are
 * compared with a table straight away, while a detached child cannot be waited for and so reports
 * through a file that the test polls. The executable path is tested with a copy of this very
 * program: a parent test starts it, changes the file under it and releases it through a marker
 * file.
 */
#include "platform/process/process.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform::process {
namespace {

namespace fs = std::filesystem;

TEST(RunAndCapture, Table) {
  struct Case {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    // None in `out` means the run itself must give none; `err` is then never read.
    std::optional<std::string> out, err;
    int exit_code;
  } cases[] = {
      {"both streams and exit code", "sh", {"-c", "printf 'a b'; printf err >&2; exit 3"}, "a b", "err", 3},
      {"arguments reach the child verbatim",
       "printf",
       {"[%s]", "two words", "\"q\"", "$HOME", ""},
       "[two words][\"q\"][$HOME][]",
       "",
       0},
      {"standard input is the null device", "readlink", {"/proc/self/fd/0"}, "/dev/null\n", "", 0},
      {"NUL bytes are part of the output",
       "sh",
       {"-c", "printf 'a\\000 1065'; printf 'e\\000r' >&2"},
       std::string("a\0 1065", 7),
       std::string("e\0r", 3),
       0},
      {"an unknown program gives none", "pelko-no-such-program", {}, std::nullopt, std::nullopt, 0},
      {"a path that is no program gives none", "/", {}, std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = run_and_capture(c.program, c.arguments);
    ASSERT_EQ(run.has_value(), c.out.has_value());
    // A run that gave none has no expected texts either, so going on would dereference empty
    // optionals.
    if (!run) continue;
    EXPECT_EQ(run->standard_output, *c.out);
    EXPECT_EQ(run->standard_error, *c.err);
    EXPECT_EQ(run->exit_code, c.exit_code);
  }
}

// The shell kills itself, so there is no exit status to read and the result falls back to -1.
TEST(RunAndCapture, SignalEndIsNoExitCode) {
  const auto run = run_and_capture("sh", {"-c", "kill -9 $$"});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->exit_code, -1);
}

// Each stream carries 8 × 131072 = 1048576 bytes. Reading standard output to its end before
// standard error would block for ever: the child would stop on a full error pipe and never close
// its output.
TEST(RunAndCapture, LargeOutputOnBothStreamsDoesNotStall) {
  // Far more than a pipe holds, written to both streams alternately.
  const auto run = run_and_capture(
      "sh", {"-c",
             "for i in 1 2 3 4 5 6 7 8; do head -c 131072 /dev/zero | tr '\\0' o; head -c 131072 /dev/zero "
             "| tr '\\0' e >&2; done"});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->standard_output.size(), 8u * 131072u);
  EXPECT_EQ(run->standard_error.size(), 8u * 131072u);
}

// Waits until the detached child has written its report file; the test's
// own time limit (CTest) bounds the wait.
std::string wait_for_file(const fs::path& path) {
  // The file is opened afresh each round, and one that does not exist yet reads as empty text.
  // "done" is the last line of a report, so finding it means the lines before it are there too.
  for (;;) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("done") != std::string::npos) return text.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class StartDetached : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's reports.
    dir_ = fs::temp_directory_path() / ("pelko-process-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(StartDetached, StreamsAsChosen) {
  // An inherited stream must lead to the same target as our own, whatever the test was started
  // with: a terminal, a file or a pipe.
  const std::string ours = fs::read_symlink("/proc/self/fd/1").string();
  const std::string our_input = fs::read_symlink("/proc/self/fd/0").string();
  struct Case {
    std::string name;
    StandardStreams streams;
    std::string in, out, err;
  } cases[] = {
      {"all null", {Stream::null, Stream::null, Stream::null}, "/dev/null", "/dev/null", "/dev/null"},
      {"installer start: input inherited, output and error null",
       {Stream::inherit, Stream::null, Stream::null},
       our_input,
       "/dev/null",
       "/dev/null"},
      {"output inherited", {Stream::null, Stream::inherit, Stream::null}, "/dev/null", ours, "/dev/null"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own file, because the wait would accept the finished report of the case
    // before.
    const fs::path report = dir_ / ("report" + std::to_string(n++));
    // The argument after the script becomes `$0`, here the report path. The links are read into
    // variables before printf is redirected, and `$$` stays the shell's own id inside `$(...)`, so
    // the substitution's pipe is not reported instead. The rename makes the report appear whole.
    const auto status = start_detached(
        "sh",
        {"-c",
         "a=$(readlink /proc/$$/fd/0); b=$(readlink /proc/$$/fd/1); c=$(readlink /proc/$$/fd/2); "
         "printf '%s\\n%s\\n%s\\ndone\\n' \"$a\" \"$b\" \"$c\" > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"",
         report.string()},
        c.streams);
    ASSERT_TRUE(status) << status.error;
    // The shell reports where its own descriptors pointed when it started.
    std::istringstream lines(wait_for_file(report));
    std::string in, out, err;
    std::getline(lines, in);
    std::getline(lines, out);
    std::getline(lines, err);
    EXPECT_EQ(in, c.in);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
  }
}

TEST_F(StartDetached, LeavesNoChildToWaitFor) {
  const auto status = start_detached("true", {}, {Stream::null, Stream::null, Stream::null});
  ASSERT_TRUE(status) << status.error;
  // Cleared so that an ECHILD left by an earlier call cannot satisfy the check below.
  errno = 0;
  // Asks about any child at all: 0 would mean one still running and a positive id one just reaped.
  // A child left over from an earlier test in this process would fail this as well.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(StartDetachedFailure, GivesTheOperatingSystemText) {
  struct Case {
    std::string program;
    int error_number;
  } cases[] = {
      {"pelko-no-such-program", ENOENT},
      {"/", EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const auto status = start_detached(c.program, {}, {});
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error, error_text(c.error_number));
  }
  // The loop compares two texts that both come from error_text, so this pins one to its real
  // wording.
  EXPECT_EQ(error_text(ENOENT), "No such file or directory");
}

TEST(ExecutablePath, IsThisTestProgram) {
  const auto path = executable_path();
  ASSERT_TRUE(path) << path.error;
  EXPECT_TRUE(fs::path(*path.path).is_absolute());
  EXPECT_EQ(fs::path(*path.path).filename(), "platform_process_test");
  // Compares the files themselves, not their names, so a path that merely looks right does not
  // pass.
  EXPECT_TRUE(fs::equivalent(*path.path, "/proc/self/exe"));
}

// Run by the test below as a copy of this program: waits until the parent
// has replaced or removed the copy, then writes what executable_path gives.
TEST(ExecutablePath, ChildReportsItsPath) {
  const char* out = std::getenv("PELKO_EXE_PATH_OUT");
  // In a normal run the variable is unset and there is no parent to wait for.
  if (out == nullptr) GTEST_SKIP() << "only run by ExecutablePath.FollowsAReplacedOrRemovedFile";
  const std::string go = std::string(out) + ".go";
  // Gives up after 1000 × 10 ms, about ten seconds, and reports anyway, so the child cannot
  // outlive a failed parent for long.
  for (int i = 0; i < 1000 && !fs::exists(go); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto path = executable_path();
  // The prefix keeps an error from matching an expected path and shows it in the parent's failure.
  // The temporary stream is closed at the end of this statement, before the parent sees the child
  // exit.
  std::ofstream(out) << (path ? *path.path : "error: " + path.error);
}

TEST(ExecutablePath, FollowsAReplacedOrRemovedFile) {
  const fs::path dir = fs::temp_directory_path() / ("pelko-exe-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path copy = dir / "program";
  struct Case {
    std::string name;
    bool put_back;  // a new file in the old place, as a package upgrade leaves
    std::string expected;
  } cases[] = {{"replaced", true, copy.string()}, {"removed", false, "/proc/self/exe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Separate names per case also separate the ".go" markers; a shared one would release the
    // second child too early.
    const fs::path out = dir / (c.name + ".out");
    // Overwriting is needed because the "replaced" case leaves its new file in place for the next
    // round.
    fs::copy_file("/proc/self/exe", copy, fs::copy_options::overwrite_existing);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setenv("PELKO_EXE_PATH_OUT", out.c_str(), 1);
      ::execl(copy.c_str(), copy.c_str(), "--gtest_filter=ExecutablePath.ChildReportsItsPath", nullptr);
      ::_exit(127);
    }
    // The child has the copy open once its own link names it.
    for (int i = 0; i < 1000 && fs::read_symlink("/proc/" + std::to_string(child) + "/exe") != copy; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The running child keeps the removed file, and its link now ends in " (deleted)". With a new
    // file put back, the path without that suffix exists and is reported; otherwise the link
    // itself is.
    fs::remove(copy);
    if (c.put_back) fs::copy_file("/proc/self/exe", copy);
    // Must come after the swap, or the child could report its path while the old file is still
    // there.
    std::ofstream(out.string() + ".go") << "go";
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::ifstream in(out);
    std::stringstream reported;
    // If the copy never ran, there is no report and the empty text fails the comparison.
    reported << in.rdbuf();
    EXPECT_EQ(reported.str(), c.expected);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace platform::process
