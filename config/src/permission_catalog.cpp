#include "config/permission_catalog.hpp"

#include <span>

#include "config/app_commands.hpp"
#include "webshell/builtin_commands.hpp"

namespace pelko::config {

namespace {

// The order of the "core" default set's members.
constexpr std::string_view kCoreDefaultOrder[] = {"path",  "event",     "window", "webview", "app",
                                                  "image", "resources", "menu",   "tray"};

PermissionEntry permission(bool allow, std::string_view command) {
  PermissionEntry entry;
  entry.identifier = permission_identifier(allow, command);
  (allow ? entry.allowed_commands : entry.denied_commands).emplace_back(command);
  return entry;
}

void add_pair(PermissionCatalog& catalog, std::string_view command) {
  for (bool allow : {true, false}) {
    PermissionEntry entry = permission(allow, command);
    std::string key = entry.identifier;
    catalog.permissions.emplace(std::move(key), std::move(entry));
  }
}

PermissionGroup default_group(std::vector<std::string> members) {
  return PermissionGroup{"default", "", std::move(members)};
}

}  // namespace

std::string permission_identifier(bool allow, std::string_view command) {
  std::string id = allow ? "allow-" : "deny-";
  for (char c : command) id += c == '_' ? '-' : c;
  return id;
}

CatalogMap build_permission_catalogs() {
  CatalogMap catalogs;

  PermissionCatalog app;
  for (std::string_view command : app_commands) add_pair(app, command);
  catalogs.emplace(std::string(app_catalog_key), std::move(app));

  PermissionCatalog core;
  std::vector<std::string> core_members;
  for (std::string_view area : kCoreDefaultOrder)
    core_members.push_back("core:" + std::string(area) + ":default");
  core.default_set = default_group(std::move(core_members));
  catalogs.emplace("core", std::move(core));

  for (const webshell::BuiltinArea& area : webshell::builtin_areas()) {
    PermissionCatalog catalog;
    std::vector<std::string> members;
    for (const webshell::BuiltinCommand& command : area.commands) {
      add_pair(catalog, command.name);
      if (command.in_default_set) members.push_back(permission_identifier(true, command.name));
    }
    catalog.default_set = default_group(std::move(members));
    catalogs.emplace("core:" + std::string(area.name), std::move(catalog));
  }
  return catalogs;
}

}  // namespace pelko::config
