/*
 * Runs real children through run_and_wait and checks the exit code, and for the stream cases also
 * a file in which the child noted where its descriptors led. The call returns only after the child
 * has ended, so the file can be read at once without polling.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/process/process.hpp"

namespace platform::process {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives empty text.
std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RunAndWait, ExitCodesAndStreams) {
  const fs::path dir = fs::temp_directory_path() / ("run-and-wait-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string out = (dir / "fds").string();
  struct Case {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    StandardStreams streams;
    // None stands for a program that did not start, which is distinct from the -1 of one ended by
    // a signal.
    std::optional<int> code;
    std::string recorded;  // what the child wrote to `out`, when it ran
  } cases[] = {
      {"exit code is given back", "sh", {"-c", "exit 7"}, {}, 7, ""},
      {"null device for output and error",
       "sh",
       {"-c", "a=$(readlink /proc/$$/fd/1 /proc/$$/fd/2); echo \"$a\" > " + out},
       {Stream::inherit, Stream::null, Stream::null},
       0,
       "/dev/null\n/dev/null\n"},
      {"null device for input only",
       "sh",
       {"-c", "a=$(readlink /proc/$$/fd/0); echo \"$a\" > " + out},
       {Stream::null, Stream::inherit, Stream::inherit},
       0,
       "/dev/null\n"},
      {"a signal gives -1", "sh", {"-c", "kill -9 $$"}, {}, -1, ""},
      {"an unknown program gives none", "pelko-no-such-program", {}, {}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Otherwise a child that wrote nothing could pass on the record of an earlier case.
    fs::remove(out);
    EXPECT_EQ(run_and_wait(c.program, c.arguments, c.streams), c.code);
    if (!c.recorded.empty()) {
      EXPECT_EQ(read_file(out), c.recorded);
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace platform::process
