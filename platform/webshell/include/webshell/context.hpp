// The application context: everything the program hands the window shell that
// is fixed when the program is built.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "webshell/access.hpp"

namespace webshell {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

struct AppConfig {
  std::string identifier;
  std::optional<std::string> product_name;
  std::string version;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  std::optional<std::string> publisher;
  bool global_page_api = false;
};

struct AppIdentity {
  std::string name;
  SemVer version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

struct Icon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

struct CspHash {
  enum class Kind { script, style } kind;
  std::string value;
};

class AssetProvider {
 public:
  virtual ~AssetProvider() = default;
  virtual void setup() {}
  // Decoded bytes of the asset in a fresh buffer, or none for an unknown path.
  virtual std::optional<std::vector<std::uint8_t>> lookup(std::string_view path) const = 0;
  // Every (path, stored bytes) pair in table order.
  virtual std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> list() const = 0;
  virtual std::vector<CspHash> csp_hashes(std::string_view page) const = 0;
};

struct AppContext {
  AppConfig config;
  std::shared_ptr<const AssetProvider> assets;
  Icon default_icon;
  AppIdentity identity;
  std::shared_ptr<const AccessAuthority> authority;
  // When true, application commands from local pages are checked as well.
  bool own_permissions = false;
  std::optional<std::vector<std::string>> page_api_scripts;
};

}  // namespace webshell
