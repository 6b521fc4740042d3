// Kept apart from the rest of the configuration: it is the one piece that
// needs the window shell's page API script, so what does not build a whole
// context links without the shell.
#include "config/app_context.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "config/app_identity.hpp"
#include "config/default_icon.hpp"
#include "webshell/page_api.hpp"

namespace pelko::config {

namespace {

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "internal error while building the application context: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace

webshell::AppContext build_app_context(EmbeddedAssetTable assets) {
  webshell::AppContext context;
  context.config = make_app_config();
  context.assets = std::make_shared<const EmbeddedAssetTable>(std::move(assets));

  webshell::Result<webshell::AppIdentity> identity = make_app_identity(context.config);
  if (!identity) fatal(identity.error());
  context.identity = std::move(*identity);

  CatalogMap catalogs = build_permission_catalogs();
  webshell::Result<AccessTables> tables = build_access_tables(catalogs, application_grant());
  if (!tables) fatal(tables.error());

  context.default_icon = default_window_icon();
  context.authority = std::make_shared<const AppAuthority>(std::move(catalogs), std::move(*tables));
  context.own_permissions = true;
  context.page_api_scripts = std::vector<std::string>{std::string(webshell::page_api_script_template())};
  return context;
}

}  // namespace pelko::config
