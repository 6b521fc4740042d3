// The application context handed to the window shell.
#pragma once

#include "config/access_grant.hpp"
#include "config/embedded_assets.hpp"
#include "config/permission_catalog.hpp"
#include "webshell/access_table.hpp"
#include "webshell/context.hpp"

namespace pelko::config {

// The access authority of the application: the access table and its table of
// denied commands, beside the permission catalogues they were resolved from.
class AppAuthority final : public webshell::AccessTableAuthority {
 public:
  AppAuthority(CatalogMap catalogs, AccessTables tables)
      : webshell::AccessTableAuthority(std::move(tables.allowed), std::move(tables.denied)),
        catalogs_(std::move(catalogs)) {}

  const CatalogMap& catalogs() const { return catalogs_; }

 private:
  CatalogMap catalogs_;
};

// Builds the whole context: configuration, identity (version parsed), the
// assets, the default window icon, the catalogues and the access table (own
// permissions on) and the window shell's page API script. A version that does
// not parse or a grant pattern that does not compile is an internal fatal
// error: the process ends.
webshell::AppContext build_app_context(EmbeddedAssetTable assets);

}  // namespace pelko::config
