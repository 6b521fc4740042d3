// The permission catalogues: for each owner of page commands (the
// application, and each built-in area of the window shell) an allow and a
// deny permission per command and, for the shell's areas, a default set.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelko::config {

// The owner key of the application's own catalogue.
inline constexpr std::string_view app_catalog_key = "__app-acl__";

struct PermissionEntry {
  std::string identifier;  // "allow-" or "deny-" and the command, '_' turned into '-'
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::string> description;
  std::optional<std::vector<std::string>> allowed_scope_values;
  std::optional<std::vector<std::string>> denied_scope_values;
  std::optional<std::vector<std::string>> platforms;
  std::optional<std::uint64_t> version;
};

// A named group of permission references: a permission identifier of the
// same catalogue, or an owner key followed by ":default".
struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

struct PermissionCatalog {
  std::optional<PermissionGroup> default_set;
  std::map<std::string, PermissionEntry> permissions;
  std::map<std::string, PermissionGroup> permission_sets;
  std::optional<std::string> global_scope_schema;
};

// Keyed by owner, in ascending byte order.
using CatalogMap = std::map<std::string, PermissionCatalog>;

// The identifier of a permission for one command: "allow-pelko-app-ready".
std::string permission_identifier(bool allow, std::string_view command);

// The eleven catalogues: "__app-acl__", "core" and "core:<area>" for the
// nine built-in areas of the window shell.
CatalogMap build_permission_catalogs();

}  // namespace pelko::config
