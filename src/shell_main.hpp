// The program's entry function.
#pragma once

#include <optional>
#include <string>

#include "webshell/app.hpp"

namespace pelko {

// Settings that only a test driver gives; the shipped program passes none.
struct ShellOptions {
  webshell::TestOptions webshell;
  // CA file that the sign-in HTTPS client trusts (the test service's CA).
  std::optional<std::string> https_ca_file;
  // A curl resolve entry ("host:port:address") that routes the service's
  // host to the test service while keeping its name for TLS.
  std::optional<std::string> https_resolve;
};

// Collects the arguments, runs a command-line mode or starts the shell, and
// never returns: the process ends with the mode's or the event loop's code.
[[noreturn]] void shell_main(int argc, char** argv, ShellOptions options = {});

}  // namespace pelko
