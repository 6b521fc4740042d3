// The app area: the application's identity and the shell's capabilities.
#include "builtin/area_support.hpp"

namespace webshell::detail::builtin {
namespace {

constexpr const char* shell_version = "1.0.0";

std::string version_text(const SemVer& v) {
  std::string text = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
  if (!v.pre_release.empty()) text += "-" + v.pre_release;
  if (!v.build.empty()) text += "+" + v.build;
  return text;
}

}  // namespace

void app_name(const Caller& c) { c.call.resolve(c.app.context.identity.name); }

void app_version(const Caller& c) { c.call.resolve(version_text(c.app.context.identity.version)); }

void app_identifier(const Caller& c) { c.call.resolve(c.app.context.config.identifier); }

// How the program was packaged is not known to the running program here.
void app_bundle_type(const Caller& c) { c.call.resolve(nullptr); }

void app_shell_version(const Caller& c) { c.call.resolve(shell_version); }

void app_supports_multiple_windows(const Caller& c) { c.call.resolve(true); }

}  // namespace webshell::detail::builtin
