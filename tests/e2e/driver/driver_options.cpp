#include "driver_options.hpp"

#include <string_view>

namespace pelko::testdriver {
namespace {

// "--name=value" -> value when the flag is `name`.
std::optional<std::string> flag_value(std::string_view arg, std::string_view name) {
  if (!arg.starts_with("--")) return std::nullopt;
  arg.remove_prefix(2);
  if (!arg.starts_with(name) || arg.size() <= name.size() || arg[name.size()] != '=') return std::nullopt;
  return std::string(arg.substr(name.size() + 1));
}

ParseResult fail(std::string why) { return ParseResult{std::nullopt, std::move(why)}; }

}  // namespace

ParseResult parse_driver_options(const std::vector<std::string>& argv) {
  DriverOptions options;
  options.shell_args.push_back(argv.empty() ? std::string("pelko-quorel-testdriver") : argv[0]);
  std::size_t i = 1;
  for (; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    // A bare address first: a second shell that the shell itself started
    // with its own executable, which gets no test settings.
    if (i == 1 && !arg.starts_with("--")) break;
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--allow-all") {
      options.allow_all = true;
    } else if (auto v = flag_value(arg, "proxy")) {
      options.proxy = *v;
    } else if (auto v = flag_value(arg, "accept-cert")) {
      const auto eq = v->find('=');
      if (eq == 0 || eq == std::string::npos || eq + 1 == v->size())
        return fail("--accept-cert wants HOST=PEMFILE: " + arg);
      options.accepted_certs.emplace_back(v->substr(0, eq), v->substr(eq + 1));
    } else if (auto v = flag_value(arg, "https-ca")) {
      options.https_ca_file = *v;
    } else if (auto v = flag_value(arg, "https-resolve")) {
      options.https_resolve = *v;
    } else if (auto v = flag_value(arg, "report")) {
      options.report_file = *v;
    } else if (auto v = flag_value(arg, "installer-signer-key")) {
      options.installer_signer_key = *v;
    } else if (auto v = flag_value(arg, "installer-signer-fingerprint")) {
      options.installer_signer_fingerprint = *v;
    } else {
      return fail("unknown driver flag (shell arguments go after --): " + arg);
    }
  }
  for (; i < argv.size(); ++i) options.shell_args.push_back(argv[i]);
  return ParseResult{std::move(options), {}};
}

}  // namespace pelko::testdriver
