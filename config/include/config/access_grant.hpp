// The application's one grant and its resolution against the permission
// catalogues into the access table of the window shell.
#pragma once

#include <string>
#include <vector>

#include "config/permission_catalog.hpp"
#include "webshell/access_table.hpp"
#include "webshell/result.hpp"

namespace pelko::config {

// A reference to a permission, or with the identifier "default" to a
// catalogue's default set.
struct PermissionRef {
  std::string owner;       // catalogue key, e.g. "__app-acl__" or "core"
  std::string identifier;  // e.g. "allow-tts-speak" or "default"
};

struct Grant {
  std::vector<PermissionRef> permissions;
  std::vector<std::string> window_patterns;  // label globs
  bool local = false;                        // pages of the shell's own asset scheme
  std::vector<std::string> remote_origins;   // URL pattern texts
};

// The 20 allow permissions of the application and the default set of
// "core", for windows `main`, `pelko-battle-*` and `private-*`, local pages
// and three remote origins: the service's base address, the sibling host and
// every sub-domain of the maker's domain.
Grant application_grant();

struct ResolvedGrant {
  std::vector<std::string> allowed;  // row keys in ascending byte order
  std::vector<std::string> denied;
};

// Expands the grant's references until only permissions remain and collects
// the commands they allow and deny. An application command is keyed by its
// bare name, a command of a built-in area by "plugin:<area>|<command>".
webshell::Result<ResolvedGrant> resolve_grant(const CatalogMap& catalogs, const Grant& grant);

struct AccessTables {
  webshell::AccessTable allowed;
  webshell::AccessTable denied;
};

// One row per command, rows in ascending key order, each with its own
// freshly compiled grant contexts: local first (when granted), then the
// remote origins in grant order. An error when a pattern does not compile or
// a reference names nothing.
webshell::Result<AccessTables> build_access_tables(const CatalogMap& catalogs, const Grant& grant);

}  // namespace pelko::config
