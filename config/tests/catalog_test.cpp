#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "config/app_commands.hpp"
#include "config/permission_catalog.hpp"

namespace pelko::config {
namespace {

std::string dashed(std::string_view command) {
  std::string out(command);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

TEST(Catalogs, KeysInByteOrder) {
  const CatalogMap catalogs = build_permission_catalogs();
  std::vector<std::string> keys;
  for (const auto& [key, catalog] : catalogs) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"__app-acl__", "core", "core:app", "core:event", "core:image",
                                            "core:menu", "core:path", "core:resources", "core:tray",
                                            "core:webview", "core:window"}));
}

TEST(Catalogs, Sizes) {
  const CatalogMap catalogs = build_permission_catalogs();
  struct Case {
    const char* key;
    std::size_t permissions;
    std::optional<std::size_t> default_members;
  } cases[] = {
      {"__app-acl__", 40, std::nullopt},
      {"core", 0, 9},
      {"core:app", 30, 8},
      {"core:event", 8, 4},
      {"core:image", 10, 5},
      {"core:menu", 44, 22},
      {"core:path", 16, 8},
      {"core:resources", 2, 1},
      {"core:tray", 24, 12},
      {"core:webview", 36, 4},
      {"core:window", 156, 28},
  };
  std::size_t total = 0, core_total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const PermissionCatalog& catalog = catalogs.at(c.key);
    EXPECT_EQ(catalog.permissions.size(), c.permissions);
    ASSERT_EQ(catalog.default_set.has_value(), c.default_members.has_value());
    if (c.default_members) {
      EXPECT_EQ(catalog.default_set->members.size(), *c.default_members);
    }
    total += catalog.permissions.size();
    if (std::string_view(c.key) != app_catalog_key) core_total += catalog.permissions.size();
  }
  EXPECT_EQ(total, 366u);
  EXPECT_EQ(core_total, 326u);
}

TEST(Catalogs, InvariantsOfEveryCatalog) {
  for (const auto& [key, catalog] : build_permission_catalogs()) {
    SCOPED_TRACE(key);
    std::set<std::string> allowed, denied;
    for (const auto& [id, entry] : catalog.permissions) {
      SCOPED_TRACE(id);
      EXPECT_EQ(id, entry.identifier);
      ASSERT_EQ(entry.allowed_commands.size() + entry.denied_commands.size(), 1u);
      const bool allow = entry.allowed_commands.size() == 1;
      const std::string& command = allow ? entry.allowed_commands[0] : entry.denied_commands[0];
      EXPECT_EQ(id, (allow ? "allow-" : "deny-") + dashed(command));
      EXPECT_TRUE((allow ? allowed : denied).insert(command).second);
      EXPECT_FALSE(entry.description || entry.allowed_scope_values || entry.denied_scope_values ||
                   entry.platforms || entry.version);
    }
    EXPECT_EQ(allowed, denied);  // an allow and a deny permission per command
    EXPECT_TRUE(catalog.permission_sets.empty());
    EXPECT_FALSE(catalog.global_scope_schema.has_value());
    if (catalog.default_set) {
      EXPECT_EQ(catalog.default_set->identifier, "default");
      EXPECT_TRUE(catalog.default_set->description.empty());
      if (key != "core") {
        for (const std::string& member : catalog.default_set->members) {
          SCOPED_TRACE(member);
          ASSERT_TRUE(catalog.permissions.contains(member));
          EXPECT_TRUE(member.starts_with("allow-"));
        }
      }
    }
  }
}

TEST(Catalogs, ApplicationCatalog) {
  const CatalogMap catalogs = build_permission_catalogs();
  const PermissionCatalog& app = catalogs.at("__app-acl__");
  EXPECT_FALSE(app.default_set.has_value());
  std::vector<std::string> ids;
  for (const auto& [id, entry] : app.permissions) ids.push_back(id);
  std::vector<std::string> expected;
  for (std::string_view command : app_commands) expected.push_back("allow-" + dashed(command));
  for (std::string_view command : app_commands) expected.push_back("deny-" + dashed(command));
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(ids[5], "allow-pelko-signin-forget");
  EXPECT_EQ(ids[6], "allow-pelko-signin-forget-here");
  EXPECT_EQ(app.permissions.at("deny-pelko-signin-forget-here").denied_commands,
            std::vector<std::string>{"pelko_signin_forget_here"});

  const PermissionEntry& deny_speak = app.permissions.at("deny-tts-speak");
  EXPECT_TRUE(deny_speak.allowed_commands.empty());
  EXPECT_EQ(deny_speak.denied_commands, std::vector<std::string>{"tts_speak"});
}

TEST(Catalogs, CoreDefaultSetNamesTheAreaDefaults) {
  const CatalogMap catalogs = build_permission_catalogs();
  const PermissionCatalog& core = catalogs.at("core");
  EXPECT_TRUE(core.permissions.empty());
  const std::vector<std::string> expected{
      "core:path:default",      "core:event:default", "core:window:default",
      "core:webview:default",   "core:app:default",   "core:image:default",
      "core:resources:default", "core:menu:default",  "core:tray:default"};
  EXPECT_EQ(core.default_set->members, expected);
  std::size_t reached = 0;
  for (const std::string& member : core.default_set->members) {
    const std::string owner = member.substr(0, member.size() - std::string_view(":default").size());
    ASSERT_TRUE(catalogs.contains(owner)) << owner;
    ASSERT_TRUE(catalogs.at(owner).default_set.has_value());
    reached += catalogs.at(owner).default_set->members.size();
  }
  EXPECT_EQ(reached, 92u);
}

TEST(Catalogs, IdentifiersSharedAcrossAreas) {
  std::map<std::string, std::vector<std::string>> owners;
  for (const auto& [key, catalog] : build_permission_catalogs()) {
    if (!key.starts_with("core:")) continue;
    for (const auto& [id, entry] : catalog.permissions) {
      if (id.starts_with("allow-")) owners[id].push_back(key);
    }
  }
  std::size_t shared = 0, in_three = 0;
  for (const auto& [id, keys] : owners) {
    if (keys.size() > 1) ++shared;
    if (keys.size() == 3) ++in_three;
    EXPECT_LE(keys.size(), 3u) << id;
  }
  EXPECT_EQ(shared, 6u);
  EXPECT_EQ(in_three, 2u);
}

TEST(Catalogs, DefaultSetsMeanWhatTheySay) {
  const CatalogMap catalogs = build_permission_catalogs();
  auto in_default = [&](std::string_view area, std::string_view command) {
    const auto& members = catalogs.at("core:" + std::string(area)).default_set->members;
    return std::find(members.begin(), members.end(), "allow-" + dashed(command)) != members.end();
  };
  struct Case {
    std::string_view area, command;
    bool granted;
  } cases[] = {
      {"window", "inner_size", true},
      {"window", "outer_position", true},
      {"window", "is_maximized", true},
      {"window", "title", true},
      {"window", "theme", true},
      {"window", "current_monitor", true},
      {"window", "available_monitors", true},
      {"window", "cursor_position", true},
      {"window", "get_all_windows", true},
      {"window", "internal_toggle_maximize", true},
      {"window", "set_size", false},
      {"window", "close", false},
      {"window", "set_title", false},
      {"webview", "get_all_webviews", true},
      {"webview", "webview_position", true},
      {"webview", "webview_size", true},
      {"webview", "internal_toggle_devtools", true},
      {"webview", "set_size", false},
      {"app", "name", true},
      {"app", "version", true},
      {"app", "identifier", true},
      {"app", "bundle_type", true},
      {"app", "shell_version", true},
      {"app", "supports_multiple_windows", true},
      {"app", "register_listener", true},
      {"app", "remove_listener", true},
      {"app", "show_application", false},
      {"event", "emit_to", true},
      {"resources", "close", true},
      {"path", "resolve_directory", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.area) + "|" + std::string(c.command));
    EXPECT_TRUE(
        catalogs.at("core:" + std::string(c.area)).permissions.contains("allow-" + dashed(c.command)));
    EXPECT_EQ(in_default(c.area, c.command), c.granted);
  }
}

}  // namespace
}  // namespace pelko::config
