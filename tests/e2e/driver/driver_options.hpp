// The test driver's own command line: test-only settings before "--", the
// shell's arguments after it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelko::testdriver {

struct DriverOptions {
  std::optional<std::string> proxy;                                 // --proxy=URL
  std::vector<std::pair<std::string, std::string>> accepted_certs;  // --accept-cert=HOST=PEMFILE
  std::optional<std::string> https_ca_file;                         // --https-ca=FILE
  std::optional<std::string> https_resolve;                         // --https-resolve=HOST:PORT:ADDR
  std::optional<std::string> report_file;                           // --report=FILE
  bool allow_all = false;                                           // --allow-all
  std::optional<std::string> installer_signer_key;                  // --installer-signer-key=FILE
  std::optional<std::string> installer_signer_fingerprint;          // --installer-signer-fingerprint=FPR
  // What the shell gets: the program path, then everything after "--".
  std::vector<std::string> shell_args;
};

struct ParseResult {
  std::optional<DriverOptions> options;
  std::string error;  // set when options is empty
};

// Reads argv. Flags before "--" are the driver's; an unknown or malformed
// flag is an error, so a typo never silently drops a test setting.
ParseResult parse_driver_options(const std::vector<std::string>& argv);

}  // namespace pelko::testdriver
