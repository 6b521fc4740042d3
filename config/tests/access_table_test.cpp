#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "config/access_grant.hpp"
#include "config/app_commands.hpp"
#include "pelko/build_settings.hpp"

namespace pelko::config {
namespace {

using webshell::AccessRequest;
using webshell::AccessTable;
using webshell::GrantContext;
using webshell::RemoteOrigin;

AccessTables real_tables() {
  webshell::Result<AccessTables> tables =
      build_access_tables(build_permission_catalogs(), application_grant());
  EXPECT_TRUE(tables.ok()) << tables.error();
  return std::move(*tables);
}

std::string service_host() {
  const std::string_view base = pelko::build::service_base_url;
  return std::string(base.substr(base.find("//") + 2));
}

TEST(AccessTable, RowsAndTheirOrder) {
  const AccessTables tables = real_tables();
  EXPECT_TRUE(tables.denied.empty());
  ASSERT_EQ(tables.allowed.size(), 112u);

  std::vector<std::string> keys;
  for (const auto& [key, row] : tables.allowed) keys.push_back(key);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // The application rows around the 92 built-in ones.
  for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(keys[i], app_commands[i]);
  for (std::size_t i = 14; i < 106; ++i) EXPECT_TRUE(keys[i].starts_with("plugin:")) << keys[i];
  for (std::size_t i = 106; i < 112; ++i) EXPECT_EQ(keys[i], app_commands[i - 92]);
  EXPECT_EQ(keys[13], "pelko_window_ctl");
  EXPECT_EQ(keys[106], "rilo_devtools");

  std::map<std::string, std::size_t> per_area;
  for (const std::string& key : keys) {
    if (key.starts_with("plugin:")) ++per_area[key.substr(7, key.find('|') - 7)];
  }
  EXPECT_EQ(per_area, (std::map<std::string, std::size_t>{{"app", 8},
                                                          {"event", 4},
                                                          {"image", 5},
                                                          {"menu", 22},
                                                          {"path", 8},
                                                          {"resources", 1},
                                                          {"tray", 12},
                                                          {"webview", 4},
                                                          {"window", 28}}));
}

TEST(AccessTable, BuiltInRowsAreTheAreaDefaultSets) {
  const CatalogMap catalogs = build_permission_catalogs();
  std::set<std::string> expected;
  for (const auto& [key, catalog] : catalogs) {
    if (!key.starts_with("core:")) continue;
    for (const std::string& member : catalog.default_set->members) {
      std::string command = member.substr(std::string_view("allow-").size());
      std::replace(command.begin(), command.end(), '-', '_');
      expected.insert("plugin:" + key.substr(5) + "|" + command);
    }
  }
  std::set<std::string> actual;
  for (const auto& [key, row] : real_tables().allowed) {
    if (key.starts_with("plugin:")) actual.insert(key);
  }
  EXPECT_EQ(actual, expected);
}

TEST(AccessTable, EveryRowHasTheFourContexts) {
  const AccessTables tables = real_tables();
  const std::vector<std::string> origins{std::string(pelko::build::service_base_url),
                                         "https://" + std::string(pelko::build::sibling_host),
                                         "https://*." + std::string(pelko::build::maker_domain)};
  std::set<const void*> compiled;
  for (const auto& [key, row] : tables.allowed) {
    SCOPED_TRACE(key);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<webshell::LocalOrigin>(row[0].origin));
    for (std::size_t i = 0; i < 4; ++i) {
      if (i > 0) {
        const RemoteOrigin& remote = std::get<RemoteOrigin>(row[i].origin);
        EXPECT_EQ(remote.pattern_text, origins[i - 1]);
        EXPECT_TRUE(compiled.insert(remote.pattern.get()).second);  // nothing shared
      }
      std::vector<std::string> windows;
      for (const webshell::GlobPattern& p : row[i].window_patterns) windows.push_back(p.text());
      EXPECT_EQ(windows, (std::vector<std::string>{"main", "pelko-battle-*", "private-*"}));
      EXPECT_TRUE(row[i].webview_patterns.empty());
      EXPECT_FALSE(row[i].scope_key.has_value());
    }
  }
  EXPECT_EQ(compiled.size(), 336u);
}

TEST(AccessTable, Check) {
  const AccessTables tables = real_tables();
  const std::string service = std::string(pelko::build::service_base_url);
  const std::string sibling = "https://" + std::string(pelko::build::sibling_host);
  const std::string bare = "https://" + std::string(pelko::build::maker_domain);
  const std::string deep = "https://a.b." + std::string(pelko::build::maker_domain);
  const std::string plain_http = "http://" + service_host();
  struct Case {
    const char* name;
    std::string command, window, url;
    bool local;
    std::vector<std::size_t> contexts;  // indices into the row; empty: refused
  } cases[] = {
      {"main window on the service",
       "pelko_signin_mint",
       "main",
       service + "/app/quorel?standalone=1#x",
       false,
       {1, 3}},
      {"any path, query and fragment", "tts_speak", "main", service + "/a/b/c?d=e&f#g", false, {1, 3}},
      {"the service's root", "tts_speak", "main", service + "/", false, {1, 3}},
      {"sibling host", "tts_speak", "main", sibling + "/x", false, {2, 3}},
      {"deeper sub-domain", "tts_speak", "main", deep + "/", false, {3}},
      {"bare maker's domain", "tts_speak", "main", bare + "/", false, {}},
      {"same host over http", "tts_speak", "main", plain_http + "/", false, {}},
      {"window label pelko-battle-", "tts_speak", "pelko-battle-", service + "/", false, {1, 3}},
      {"window label pelko-battle-3", "plugin:event|listen", "pelko-battle-3", service + "/", false, {1, 3}},
      {"window label private-x", "plugin:event|listen", "private-x", service + "/", false, {1, 3}},
      {"window label Main", "tts_speak", "Main", service + "/", false, {}},
      {"window label private", "tts_speak", "private", service + "/", false, {}},
      {"window label pelko-game", "tts_speak", "pelko-game", service + "/", false, {}},
      {"local page in main", "pelko_app_ready", "main", "", true, {0}},
      {"local page in pelko-game", "pelko_app_ready", "pelko-game", "", true, {}},
      {"name in other letter case", "Pelko_app_ready", "main", service + "/", false, {}},
      {"name with a trailing blank", "pelko_app_ready ", "main", service + "/", false, {}},
      {"built-in command outside the default sets",
       "plugin:window|set_size",
       "main",
       service + "/",
       false,
       {}},
      {"built-in command in a default set", "plugin:window|inner_size", "main", service + "/", false, {1, 3}},
      {"granted command without a handler", "rilo_devtools", "main", service + "/", false, {1, 3}},
      {"bare area command name", "listen", "main", service + "/", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AccessRequest request{c.command, c.window, c.window, c.local, c.url};
    webshell::Result<webshell::GrantMatches> result =
        webshell::check_access(tables.allowed, tables.denied, request);
    if (c.contexts.empty()) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), "Command " + c.command + " not allowed by ACL");
      continue;
    }
    ASSERT_TRUE(result.ok()) << result.error();
    const AccessTable::Row& row = *tables.allowed.find(c.command);
    std::vector<const GrantContext*> expected;
    for (std::size_t i : c.contexts) expected.push_back(&row[i]);
    EXPECT_EQ(*result, expected);
  }
}

TEST(AccessTable, ResolvedGrant) {
  webshell::Result<ResolvedGrant> resolved = resolve_grant(build_permission_catalogs(), application_grant());
  ASSERT_TRUE(resolved.ok()) << resolved.error();
  EXPECT_EQ(resolved->allowed.size(), 112u);
  EXPECT_TRUE(resolved->denied.empty());

  // A granted deny permission lands in the table of denied commands.
  Grant grant = application_grant();
  grant.permissions.push_back({"core:window", "deny-set-size"});
  webshell::Result<AccessTables> tables = build_access_tables(build_permission_catalogs(), grant);
  ASSERT_TRUE(tables.ok()) << tables.error();
  EXPECT_EQ(tables->denied.size(), 1u);
  EXPECT_NE(tables->denied.find("plugin:window|set_size"), nullptr);
}

TEST(AccessTable, BadGrantsFailToBuild) {
  struct Case {
    const char* name;
    Grant grant;
  } cases[] = {
      {"window pattern that does not compile",
       [] {
         Grant g = application_grant();
         g.window_patterns.push_back("[main");
         return g;
       }()},
      {"origin that does not compile",
       [] {
         Grant g = application_grant();
         g.remote_origins.push_back("https://:name.pelko.ir");
         return g;
       }()},
      {"unknown permission",
       [] {
         Grant g = application_grant();
         g.permissions.push_back({"__app-acl__", "allow-no-such-command"});
         return g;
       }()},
      {"unknown catalogue",
       [] {
         Grant g = application_grant();
         g.permissions.push_back({"core:nothing", "default"});
         return g;
       }()},
      {"default set of a catalogue without one",
       [] {
         Grant g = application_grant();
         g.permissions.push_back({"__app-acl__", "default"});
         return g;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(build_access_tables(build_permission_catalogs(), c.grant).ok());
  }
}

}  // namespace
}  // namespace pelko::config
