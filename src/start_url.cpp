#include "start_url.hpp"

#include "pelko/build_settings.hpp"
#include "platform/url/url.hpp"

namespace pelko {
namespace {

std::vector<std::string>& argument_store() {
  static std::vector<std::string> args;
  return args;
}

}  // namespace

const std::string& default_start_url() {
  static const std::string url =
      std::string(build::service_base_url) + "/app/quorel?standalone=1&sv=1.1.0.15";
  return url;
}

std::string choose_start_url(const std::vector<std::string>& args) {
  const std::string& fallback = default_start_url();
  if (args.size() < 2) return fallback;
  const std::string& candidate = args[1];
  const auto parsed = platform::url::parse(candidate);
  const auto reference = platform::url::parse(fallback);
  if (!parsed || !reference) return fallback;
  // Only scheme and host decide; port, path, query and user information are
  // the caller's business. The text is kept exactly as typed.
  if (parsed->scheme == "https" && parsed->has_host() && parsed->host == reference->host) return candidate;
  return fallback;
}

void remember_process_arguments(std::vector<std::string> args) { argument_store() = std::move(args); }

const std::vector<std::string>& process_arguments() { return argument_store(); }

}  // namespace pelko
