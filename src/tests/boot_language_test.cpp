/*
 * Checks the steps that lead from registry output to a boot language, each on its own. The value
 * 1065 runs through three of them: it is the last token of the output, then a parsed number, then
 * "fa". The key names to look under are tested separately.
 */
#include "boot_language.hpp"

#include <gtest/gtest.h>

namespace pelko {
namespace {

// 4294967295 is the largest 32-bit value; one more must give no value rather than wrap to 0.
TEST(RegistryNumber, ParseTable) {
  struct Case {
    const char* token;
    std::optional<std::uint32_t> value;
  } cases[] = {
      {"1065", 1065u},    {"+1033", 1033u}, {"0", 0u},    {"4294967295", 4294967295u},
      {"4294967296", {}}, {"+", {}},        {"-1", {}},   {"", {}},
      {"0x0429", {}},     {"12a", {}},      {"١٠٦٥", {}},  // Arabic-Indic digits are no decimal digits here
  };
  for (const auto& c : cases) EXPECT_EQ(parse_registry_number(c.token), c.value) << c.token;
}

TEST(BootLanguage, FromValue) {
  EXPECT_EQ(boot_language_of(1065), "fa");
  EXPECT_EQ(boot_language_of(1033), "en");
  EXPECT_EQ(boot_language_of(1025), "ar");
  EXPECT_EQ(boot_language_of(2052), "");  // 0x0804: Chinese
  // 0x29 | 0x400 is 0x429, which is 1065 again.
  EXPECT_EQ(boot_language_of(0x29 | 0x400), "fa");
}

TEST(BootLanguage, LastTokenOfRegOutput) {
  const std::string reg_output =
      "\r\nHKEY_CURRENT_USER\\Software\\pelko\\Pelko-quorel\r\n    Installer Language    REG_SZ    "
      "1065\r\n\r\n";
  // The value's name contains a space itself, so counting tokens from the front would be fragile.
  EXPECT_EQ(last_output_token(reg_output), "1065");
  EXPECT_EQ(last_output_token("  \n\t "), std::nullopt);
  EXPECT_EQ(last_output_token(""), std::nullopt);
  EXPECT_EQ(last_output_token("a\xe2\x80\x83"
                              "b"),
            "b");                                          // em space separates tokens
  EXPECT_EQ(last_output_token("x \xff"), "\xef\xbf\xbd");  // invalid byte decoded as U+FFFD
}

// The publisher comes first when set, then the identifier's second dot-separated part: "pelko" out
// of four parts, "last" out of two. An identifier without dots adds nothing.
TEST(BootLanguage, RegistryKeyCandidates) {
  webshell::AppConfig config;
  config.identifier = "io.pelko.desktop.quorel";
  EXPECT_EQ(registry_key_candidates(config), std::vector<std::string>{"pelko"});
  config.publisher = "Pelko Co";
  EXPECT_EQ(registry_key_candidates(config), (std::vector<std::string>{"Pelko Co", "pelko"}));
  config.publisher.reset();
  config.identifier = "nodots";
  EXPECT_TRUE(registry_key_candidates(config).empty());
  config.identifier = "io.last";
  EXPECT_EQ(registry_key_candidates(config), std::vector<std::string>{"last"});
}

}  // namespace
}  // namespace pelko
