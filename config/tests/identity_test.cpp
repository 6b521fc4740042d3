#include <gtest/gtest.h>

#include <filesystem>

#include "config/app_identity.hpp"
#include "config/semver.hpp"

namespace pelko::config {
namespace {

TEST(SemVer, Parses) {
  struct Case {
    std::string_view text;
    webshell::SemVer expected;
  } cases[] = {
      {"1.1.0", {1, 1, 0, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.2.3-alpha.1+build.5", {1, 2, 3, "alpha.1", "build.5"}},
      {"1.0.0-0.3.7", {1, 0, 0, "0.3.7", ""}},
      {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", ""}},
      {"1.0.0+001", {1, 0, 0, "", "001"}},
      {"1.0.0-rc.1+exp.sha.5114f85", {1, 0, 0, "rc.1", "exp.sha.5114f85"}},
      {"18446744073709551615.0.0", {18446744073709551615ULL, 0, 0, "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    webshell::Result<webshell::SemVer> v = parse_semver(c.text);
    ASSERT_TRUE(v.ok()) << v.error();
    EXPECT_EQ(*v, c.expected);
  }
}

TEST(SemVer, Refuses) {
  for (std::string_view text : {"",
                                "1",
                                "1.1",
                                "1.1.0.0",
                                "01.1.0",
                                "1.01.0",
                                "1.1.00",
                                "v1.1.0",
                                " 1.1.0",
                                "1.1.0 ",
                                "1..0",
                                "1.1.0-",
                                "1.1.0+",
                                "1.1.0-01",
                                "1.1.0-a..b",
                                "1.1.0-a_b",
                                "1.1.0+a+b",
                                "-1.1.0",
                                "18446744073709551616.0.0",
                                "1.1.x"}) {
    SCOPED_TRACE(text);
    webshell::Result<webshell::SemVer> v = parse_semver(text);
    ASSERT_FALSE(v.ok());
    EXPECT_NE(v.error().find(std::string(text)), std::string::npos);
  }
}

TEST(AppConfig, Values) {
  const webshell::AppConfig config = make_app_config();
  EXPECT_EQ(config.identifier, "io.pelko.desktop.quorel");
  EXPECT_EQ(config.product_name, "Pelko-quorel");
  EXPECT_EQ(config.version, "1.1.0");
  EXPECT_EQ(config.frontend_dist, "../dist-stub");
  EXPECT_FALSE(config.publisher.has_value());
  EXPECT_TRUE(config.global_page_api);
  const char* expected_icons[] = {"desktop-icons/32x32.png", "desktop-icons/128x128.png",
                                  "desktop-icons/128x128@2x.png", "desktop-icons/icon.png",
                                  "desktop-icons/icon.ico"};
  ASSERT_EQ(config.bundle_icons.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected_icons[i]);
    const std::string& path = config.bundle_icons[i];
    EXPECT_TRUE(path.ends_with(std::string("/") + expected_icons[i]));
    EXPECT_TRUE(std::filesystem::path(path).is_absolute());
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
  }
  // The registry key of the installer's language takes the identifier's
  // second part, since there is no publisher.
  const std::string& id = config.identifier;
  const std::size_t first = id.find('.');
  EXPECT_EQ(id.substr(first + 1, id.find('.', first + 1) - first - 1), "pelko");
}

TEST(AppIdentity, FromConfig) {
  const webshell::AppConfig config = make_app_config();
  webshell::Result<webshell::AppIdentity> identity = make_app_identity(config);
  ASSERT_TRUE(identity.ok()) << identity.error();
  EXPECT_EQ(identity->name, *config.product_name);
  EXPECT_EQ(identity->version, (webshell::SemVer{1, 1, 0, "", ""}));
  EXPECT_TRUE(identity->version.pre_release.empty());
  EXPECT_TRUE(identity->version.build.empty());
  EXPECT_EQ(identity->authors, "Pelko");
  EXPECT_EQ(identity->package_name, "pelko_quorel");
  // The dash is U+2014 as three bytes of UTF-8, one space on each side.
  EXPECT_EQ(identity->description, "Pelko desktop standalone \xE2\x80\x94 quorel");
  EXPECT_EQ(identity->description.size(), 35u);

  webshell::AppConfig bad = config;
  bad.version = "1.1";
  EXPECT_FALSE(make_app_identity(bad).ok());
}

}  // namespace
}  // namespace pelko::config
