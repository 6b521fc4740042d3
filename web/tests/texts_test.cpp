#include "web/texts.hpp"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "pelko/build_settings.hpp"

namespace {

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedTexts, KeepTheFilesBytesExactly) {
  struct Case {
    const char* name;
    std::string_view embedded;
    const char* file;
  };
  const Case cases[] = {
      {"bridge script", pelko::web::bridge_script(), PELKO_BRIDGE_SCRIPT_FILE},
      {"offline page", pelko::web::offline_page_template(), PELKO_OFFLINE_TEMPLATE_FILE},
  };
  for (const Case& c : cases) {
    const std::string file = read_file(c.file);
    ASSERT_FALSE(file.empty()) << c.name;
    EXPECT_EQ(c.embedded, file) << c.name;
  }
}

TEST(EmbeddedTexts, BridgeCarriesTheMakersDomain) {
  const std::string_view script = pelko::web::bridge_script();
  EXPECT_EQ(script.find("@PELKO_"), std::string_view::npos);
  const std::string literal = "var MAKER_DOMAIN = \"" + std::string(pelko::build::maker_domain) + "\";";
  EXPECT_NE(script.find(literal), std::string_view::npos);
}

TEST(EmbeddedTexts, TemplateHoldsEachPlaceholder) {
  const std::string_view page = pelko::web::offline_page_template();
  // The heading appears twice (title and h1), the others once.
  const struct {
    std::string_view placeholder;
    int count;
  } cases[] = {{"{0}", 2}, {"{1}", 1}, {"{2}", 1}};
  for (const auto& c : cases) {
    int found = 0;
    for (auto at = page.find(c.placeholder); at != std::string_view::npos;
         at = page.find(c.placeholder, at + 1)) {
      ++found;
    }
    EXPECT_EQ(found, c.count) << c.placeholder;
  }
}

}  // namespace
