#include "cli_modes.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "fatal.hpp"
#include "platform/posix/write_all.hpp"
#include "signin/sign_out.hpp"
#include "signin/signin_context.hpp"
#include "signin/vault.hpp"

namespace pelko {
namespace {

constexpr std::string_view kStateOption = "--pelko-signin-state";
constexpr std::string_view kSignOutOption = "--pelko-signout";

bool has_option(const std::vector<std::string>& args, std::string_view option) {
  return std::any_of(args.begin(), args.end(), [&](const std::string& a) { return a == option; });
}

// Which standard streams the caller attached. A stream that is closed when
// the mode starts is not attached: its lines are dropped. Its descriptor is
// pointed at the null device, so that no file, socket or bus connection the
// mode opens later can take that number and receive the lines instead.
struct Streams {
  bool output = true;
  bool error = true;
};

bool hold_if_closed(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return true;
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0 && null != fd) {
    ::dup2(null, fd);
    ::close(null);
  }
  return false;
}

Streams attached_streams() {
  Streams s;
  s.output = hold_if_closed(STDOUT_FILENO);
  s.error = hold_if_closed(STDERR_FILENO);
  return s;
}

void print_line(const Streams& streams, std::string_view line) {
  if (!streams.output) return;
  // A closed pipe must be a reported failure, not a silent kill.
  ::signal(SIGPIPE, SIG_IGN);
  if (const int error = platform::posix::write_all(STDOUT_FILENO, line))
    fatal(std::string("failed printing to stdout: ") + std::strerror(error));
}

void print_error_line(const Streams& streams, std::string_view line) {
  if (streams.error) platform::posix::write_all(STDERR_FILENO, line);
}

int state_mode(const Streams& streams, const signin::HttpClientOptions& http_options) {
  const signin::SigninContext context = signin::build_signin_context(http_options);
  // A command line may wait for the user to answer the keyring's unlock
  // prompt: no window and no lock wait behind it.
  (void)signin::vault_unlock(context.vault);
  const auto loaded = signin::vault_load_record(context.vault);
  // A store that cannot be read counts as signed out.
  const bool signed_in = loaded && loaded->has_value();
  print_line(streams, signed_in ? "shared sign-in: signed in\n" : "shared sign-in: signed out\n");
  return 0;
}

int sign_out_mode(const Streams& streams, const signin::HttpClientOptions& http_options) {
  const signin::SigninContext context = signin::build_signin_context(http_options);
  const auto result = signin::sign_out_everywhere(context);
  if (!result) {
    print_error_line(streams, "shared sign-in: sign-out failed (" + result.error().word() + ")\n");
    return 2;
  }
  print_line(streams, *result ? "shared sign-in: signed out (record removed)\n"
                              : "shared sign-in: signed out (no record)\n");
  return 0;
}

}  // namespace

std::optional<int> run_command_line_mode(const std::vector<std::string>& args) {
  return run_command_line_mode(args, signin::HttpClientOptions{});
}

std::optional<int> run_command_line_mode(const std::vector<std::string>& args,
                                         const signin::HttpClientOptions& http_options) {
  // The state mode wins when both are given, and touches nothing.
  if (has_option(args, kStateOption)) return state_mode(attached_streams(), http_options);
  if (has_option(args, kSignOutOption)) return sign_out_mode(attached_streams(), http_options);
  return std::nullopt;
}

}  // namespace pelko
