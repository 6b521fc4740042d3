#include "config/app_identity.hpp"

#include "config/semver.hpp"

namespace pelko::config {

webshell::AppConfig make_app_config() {
  webshell::AppConfig config;
  config.product_name = std::string(product_name);
  config.version = std::string(version);
  config.identifier = std::string(identifier);
  config.frontend_dist = std::string(frontend_dist);
  for (std::string_view icon : {"32x32.png", "128x128.png", "128x128@2x.png", "icon.png", "icon.ico"}) {
    config.bundle_icons.push_back(std::string(PELKO_CONFIG_DIR "/desktop-icons/") + std::string(icon));
  }
  config.global_page_api = true;
  return config;
}

webshell::Result<webshell::AppIdentity> make_app_identity(const webshell::AppConfig& config) {
  webshell::Result<webshell::SemVer> parsed = parse_semver(config.version);
  if (!parsed) return webshell::Error{parsed.error()};
  webshell::AppIdentity identity;
  identity.name = config.product_name.value_or(std::string());
  identity.version = std::move(*parsed);
  identity.authors = authors;
  identity.description = description;
  identity.package_name = package_name;
  return identity;
}

}  // namespace pelko::config
