#include "signin/signin_log.hpp"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "signin/notice.hpp"

namespace pelko {
namespace {

// A standard error that is a pipe whose reader has gone would raise SIGPIPE
// and end the process. The signal is held back for this thread while the
// line is written, and a SIGPIPE that this write raised is taken away again.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    blocked_ = pthread_sigmask(SIG_BLOCK, &pipe_, &old_) == 0;
  }
  ~SigpipeHeld() {
    if (!blocked_) return;
    if (!was_pending_) {
      sigset_t pending;
      sigemptyset(&pending);
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        const timespec none{0, 0};
        const int saved = errno;
        while (sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
        }
        errno = saved;
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t pipe_;
  sigset_t old_;
  bool was_pending_ = false;
  bool blocked_ = false;
};

// The sign-in library's notices are lines of the sign-in log.
[[maybe_unused]] const bool notices_registered = (signin::set_notice_sink(&signin_log), true);

}  // namespace

std::string signin_log_line(std::string_view message) {
  std::string line = "[pelko-signin] ";
  line += message;
  line += '\n';
  return line;
}

void signin_log(std::string_view message) {
  const std::string line = signin_log_line(message);
  SigpipeHeld held;
  flockfile(stderr);
  // Errors are dropped: a log line never fails the operation.
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
  (void)std::fflush(stderr);
  clearerr(stderr);
  funlockfile(stderr);
}

}  // namespace pelko
