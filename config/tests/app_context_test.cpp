#include <gtest/gtest.h>

#include "config/app_context.hpp"
#include "webshell/page_api.hpp"

namespace pelko::config {
namespace {

TEST(AppContext, IsComplete) {
  const webshell::AppContext context = build_app_context(EmbeddedAssetTable::builtin());
  EXPECT_EQ(context.config.identifier, "io.pelko.desktop.quorel");
  EXPECT_EQ(context.identity.name, "Pelko-quorel");
  EXPECT_EQ(context.identity.version, (webshell::SemVer{1, 1, 0, "", ""}));
  EXPECT_EQ(context.default_icon.rgba.size(), 1024u);
  ASSERT_TRUE(context.assets);
  EXPECT_EQ(context.assets->lookup("/index.html")->size(), 472u);
  EXPECT_TRUE(context.own_permissions);
  ASSERT_TRUE(context.page_api_scripts.has_value());
  ASSERT_EQ(context.page_api_scripts->size(), 1u);
  EXPECT_EQ(context.page_api_scripts->front(), webshell::page_api_script_template());

  const auto* authority = dynamic_cast<const AppAuthority*>(context.authority.get());
  ASSERT_NE(authority, nullptr);
  EXPECT_EQ(authority->catalogs().size(), 11u);
  EXPECT_EQ(authority->allowed().size(), 112u);
  EXPECT_TRUE(authority->denied().empty());
  EXPECT_TRUE(authority->allows({"tts_stop", "main", "main", true, ""}));
  EXPECT_FALSE(authority->allows({"tts_stop", "pelko-game", "pelko-game", true, ""}));
}

}  // namespace
}  // namespace pelko::config
