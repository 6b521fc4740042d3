// pelko-quorel-testdriver: starts the real shell through its entry function,
// with the test-only settings that the shipped program never has.
//
//   pelko-quorel-testdriver [--proxy=URL] [--accept-cert=HOST=PEMFILE]...
//       [--https-ca=FILE] [--https-resolve=HOST:PORT:ADDR] [--report=FILE]
//       [--allow-all] [--installer-signer-key=FILE] [--installer-signer-fingerprint=FPR]
//       -- [shell arguments...]
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver_options.hpp"
#include "real_authority.hpp"
#include "shell_main.hpp"
#include "test_authority.hpp"
#include "test_commands.hpp"
#include "update/installer_signer.hpp"

namespace {

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

[[noreturn]] void usage_error(const std::string& why) {
  std::fprintf(stderr, "pelko-quorel-testdriver: %s\n", why.c_str());
  std::exit(64);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pelko::testdriver;
  auto parsed = parse_driver_options(std::vector<std::string>(argv, argv + argc));
  if (!parsed.options) usage_error(parsed.error);
  DriverOptions& driver = *parsed.options;

  pelko::ShellOptions options;
  options.webshell.proxy = driver.proxy;
  for (const auto& [host, file] : driver.accepted_certs) {
    auto pem = read_file(file);
    if (!pem) usage_error("cannot read " + file);
    options.webshell.accepted_certificates.emplace_back(host, std::move(*pem));
  }
  // With --allow-all the program's own table is not needed; building it
  // would only add to the start-up that the benchmarks measure.
  options.webshell.authority =
      std::make_shared<TestAuthority>(driver.allow_all, driver.allow_all ? nullptr : real_access_authority());
  options.webshell.extra_commands = make_test_commands(driver.report_file);
  options.https_ca_file = driver.https_ca_file;
  options.https_resolve = driver.https_resolve;
  // A test signer in place of the build's, for this process only.
  if (driver.installer_signer_key || driver.installer_signer_fingerprint) {
    std::string key;
    if (driver.installer_signer_key) {
      auto bytes = read_file(*driver.installer_signer_key);
      if (!bytes) usage_error("cannot read " + *driver.installer_signer_key);
      key = std::move(*bytes);
    }
    pelko::replace_installer_signer({std::move(key), driver.installer_signer_fingerprint.value_or("")});
  }

  // shell_main never returns, so these stay alive for the process.
  static std::vector<std::string> shell_args = std::move(driver.shell_args);
  static std::vector<char*> shell_argv;
  for (auto& arg : shell_args) shell_argv.push_back(arg.data());
  shell_argv.push_back(nullptr);
  pelko::shell_main(static_cast<int>(shell_args.size()), shell_argv.data(), std::move(options));
}
