// Child processes and the running executable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::process {

// What a finished child wrote, and how it ended.
struct CapturedOutput {
  std::string standard_output;
  std::string standard_error;
  // The exit code, or -1 when the child was ended by a signal.
  int exit_code = -1;
};

// Runs `program` (looked up on PATH when it has no "/") with `arguments`,
// standard input from the null device, standard output and error captured,
// and waits for it to end, with no time limit. None when it cannot be
// started or its output cannot be read.
std::optional<CapturedOutput> run_and_capture(const std::string& program,
                                              const std::vector<std::string>& arguments);

// Where a detached child's standard stream goes.
enum class Stream { inherit, null };

struct StandardStreams {
  Stream input = Stream::inherit;
  Stream output = Stream::inherit;
  Stream error = Stream::inherit;
};

// Success, or the operating system's text for what went wrong.
struct Status {
  std::string error;  // never empty on failure
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// Runs `program` with `arguments` and the chosen streams and waits for it to
// end, with no time limit. Its exit code (-1 when a signal ended it), or none
// when it cannot be started.
std::optional<int> run_and_wait(const std::string& program, const std::vector<std::string>& arguments,
                                StandardStreams streams);

// Starts `program` with `arguments` and the chosen streams, and neither waits
// for it nor keeps it: the child is never left as a zombie of this process.
Status start_detached(const std::string& program, const std::vector<std::string>& arguments,
                      StandardStreams streams);

// The path of the running executable, or the operating system's error text.
struct PathResult {
  std::optional<std::string> path;
  std::string error;
  explicit operator bool() const { return path.has_value(); }
};
PathResult executable_path();

// The operating system's text for an error number, as start failures give it.
std::string error_text(int error_number);

}  // namespace platform::process
