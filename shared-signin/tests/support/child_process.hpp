// Real child processes for tests: started with posix_spawnp (PATH lookup), with their own
// environment changes and standard streams, waited for without time limits
// of their own (ctest's time-out bounds a hung test).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace signin::testing {

struct ChildSpec {
  ChildSpec() = default;
  ChildSpec(std::vector<std::string> args) : argv(std::move(args)) {}  // NOLINT(google-explicit-constructor)

  std::vector<std::string> argv;  // argv[0] is the program, looked up on PATH
  // The program to start when argv[0] is to be something else.
  std::string program;
  // Environment changes: a value sets the variable, none unsets it.
  std::map<std::string, std::optional<std::string>> env;
  enum class Output { capture, closed, file };
  Output output = Output::capture;
  std::string output_file;  // for Output::file
  // A descriptor to use as standard input instead of a pipe of the child's
  // own (for example one pipe that starts many children at once).
  int input_fd = -1;
};

struct ChildResult {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

class Child {
 public:
  explicit Child(const ChildSpec& spec) {
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, spec.input_fd >= 0 ? spec.input_fd : in[0], 0);
    switch (spec.output) {
      case ChildSpec::Output::capture: posix_spawn_file_actions_adddup2(&actions, out[1], 1); break;
      case ChildSpec::Output::closed: posix_spawn_file_actions_addclose(&actions, 1); break;
      case ChildSpec::Output::file:
        posix_spawn_file_actions_addopen(&actions, 1, spec.output_file.c_str(), O_WRONLY, 0);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (!spec.env.count(name)) env_strings.push_back(entry);
    }
    for (const auto& [name, value] : spec.env) {
      if (value) env_strings.push_back(name + "=" + *value);
    }
    std::vector<char*> envp, argv;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = spec.argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string& program = spec.program.empty() ? spec.argv[0] : spec.program;
    const int rc = ::posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    stderr_ = err[0];
    if (rc != 0) pid_ = -1;
  }

  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    close_fd(stdin_);
    close_fd(stdout_);
    close_fd(stderr_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  void write_input(const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(stdin_, text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  void close_input() { close_fd(stdin_); }

  // Reads one line of the child's standard output (without the line feed);
  // none at its end.
  std::optional<std::string> read_line() {
    for (;;) {
      if (const auto nl = pending_out_.find('\n'); nl != std::string::npos) {
        std::string line = pending_out_.substr(0, nl);
        pending_out_.erase(0, nl + 1);
        return line;
      }
      char buf[512];
      const ssize_t n = ::read(stdout_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      pending_out_.append(buf, static_cast<std::size_t>(n));
    }
  }

  void kill(int sig = SIGTERM) {
    if (pid_ > 0 && !reaped_) ::kill(pid_, sig);
  }

  // Closes the child's input, reads its output to the end and waits for it.
  ChildResult finish() {
    ChildResult result;
    close_input();
    result.out = std::move(pending_out_);
    pending_out_.clear();
    pollfd fds[2] = {{stdout_, POLLIN, 0}, {stderr_, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    while (open_count > 0) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[4096];
        const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          sinks[i]->append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          fds[i].fd = -1;
          --open_count;
        }
      }
    }
    int status = 0;
    if (pid_ > 0) {
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      reaped_ = true;
      if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    return result;
  }

 private:
  static void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  pid_t pid_ = -1;
  bool reaped_ = false;
  int stdin_ = -1;
  int stdout_ = -1;
  int stderr_ = -1;
  std::string pending_out_;
};

// Runs a child to its end.
inline ChildResult run_child(const ChildSpec& spec) {
  Child child(spec);
  if (!child.started()) return {};
  return child.finish();
}

}  // namespace signin::testing
