/*
 * Checks how the main window is put together: the script that runs before the page, the choice
 * between a remote address and the embedded page, and the builder that joins content, title and
 * script.
 */
#include "setup_hook.hpp"

#include <gtest/gtest.h>

#include "web/texts.hpp"

namespace pelko {
namespace {

TEST(MainWindowInitScript, CarriesPanelAddressBootLanguageThenBridge) {
  const std::string script = main_window_init_script("https://a.example/x?a=1&b=\"q\"\\", "");
  // The boot language is written even when it is empty, and the quote and backslash of the address
  // arrive escaped, so the address cannot end its literal early.
  const std::string head =
      "window.__QV_PANEL_URL=\"https://a.example/x?a=1&b=\\\"q\\\"\\\\\";\nwindow.__QV_BOOT_LANG=\"\";\n";
  ASSERT_GE(script.size(), head.size());
  EXPECT_EQ(script.substr(0, head.size()), head);
  EXPECT_EQ(script.substr(head.size()), web::bridge_script());
}

TEST(MainWindowBuilder, Settings) {
  const auto builder = main_window_builder(
      main_window_content("https://app.example/app/quorel?standalone=1&sv=1"), "Quorel", "script");
  EXPECT_EQ(builder.label, "main");
  EXPECT_EQ(builder.url, "https://app.example/app/quorel?standalone=1&sv=1");
  EXPECT_FALSE(builder.asset_path);
  EXPECT_EQ(builder.title, "Quorel");
  EXPECT_EQ(builder.width, 1280);
  EXPECT_EQ(builder.height, 800);
  // Has to stop the test when empty, since the next lines dereference it.
  ASSERT_TRUE(builder.min_size);
  EXPECT_EQ(builder.min_size->first, 480);
  EXPECT_EQ(builder.min_size->second, 360);
  EXPECT_TRUE(builder.maximized);
  EXPECT_TRUE(builder.visible);
  EXPECT_TRUE(builder.focused);
  EXPECT_TRUE(builder.resizable);
  EXPECT_TRUE(builder.decorated);
  EXPECT_FALSE(builder.drag_drop_handler);
  EXPECT_EQ(builder.init_scripts, std::vector<std::string>{"script"});
}

TEST(MainWindowContent, HttpInAnyLetterCaseLoadsTheAddress) {
  // The start address keeps the capitals typed on the command line.
  const auto content = main_window_content("HTTPS://App.Example/app/quorel");
  // Scheme and host come out in lower case, so the window gets the parsed form and not the typed
  // text.
  EXPECT_EQ(content.url, "https://app.example/app/quorel");
  EXPECT_FALSE(content.asset_path);
}

TEST(MainWindowContent, OuterBlanksAndBreaksAreNoPartOfTheAddress) {
  // Tabs and line breaks vanish even inside the address, as in "ht\ttps", so a test for "http" on
  // the raw text would miss this case.
  for (const char* address : {" https://app.example/x", "\t\thttps://app.example/x",
                              " \n ht\ttps://app.example/x", "https://app.example/x \t"}) {
    const auto content = main_window_content(address);
    EXPECT_EQ(content.url, "https://app.example/x") << address;
    EXPECT_FALSE(content.asset_path) << address;
  }
}

TEST(MainWindowContent, NonHttpAddressLoadsTheEmbeddedPage) {
  // "htt" is shorter than the prefix looked for, and the empty text shorter still; both must fall
  // back without reading past the end.
  for (const char* address : {"", "htt", "file:///x", "about:blank"}) {
    const auto content = main_window_content(address);
    EXPECT_FALSE(content.url) << address;
    EXPECT_EQ(content.asset_path, "index.html") << address;
  }
}

TEST(MainWindowContentDeathTest, UnparsableHttpAddressIsFatal) {
  EXPECT_EXIT(main_window_content("https://"), testing::ExitedWithCode(1), "invalid start address");
}

}  // namespace
}  // namespace pelko
