/*
 * Checks invoke keys in three ways: the Z85 encoding against fixed values, freshly made keys
 * against the alphabet and each other, and the comparison against near misses. Encoder and
 * generator are held to the same length of 20 characters.
 */
#include "invoke_key.hpp"

#include <gtest/gtest.h>

#include <set>

namespace webshell::detail {
namespace {

constexpr std::string_view z85 =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

// Z85 writes each four bytes as five characters, so 16 bytes give exactly 20 with no padding.
// Repeating the eight-byte vector fills the 16 bytes the encoder takes.
TEST(InvokeKey, Z85Table) {
  using Bytes = std::array<std::uint8_t, 16>;
  struct Case {
    Bytes bytes;
    std::string text;
  } cases[] = {
      // The reference vector of the Z85 definition, twice.
      {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B, 0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B},
       "HelloWorldHelloWorld"},
      {Bytes{}, "00000000000000000000"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       "%nSc0%nSc0%nSc0%nSc0"},
  };
  for (const Case& c : cases) EXPECT_EQ(encode_z85(c.bytes), c.text);
}

TEST(InvokeKey, FreshKeysAreTwentyZ85CharactersAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const auto key = make_invoke_key();
    ASSERT_TRUE(key);
    ASSERT_EQ(key->size(), 20u);
    for (const char c : *key) EXPECT_NE(z85.find(c), std::string_view::npos) << *key;
    // Nothing that would end or escape a script string.
    EXPECT_EQ(key->find_first_of("\"'\\`"), std::string::npos);
    seen.insert(*key);
  }
  // A repeated key would collapse in the set and leave fewer than 200.
  EXPECT_EQ(seen.size(), 200u);
}

// The shorter and longer cases agree with the expected key over the common length, so a comparison
// that ignored length would accept them.
TEST(InvokeKey, ComparisonTable) {
  struct Case {
    std::string expected, given;
    bool equal;
  } cases[] = {
      {"abcdefghij0123456789", "abcdefghij0123456789", true},
      {"abcdefghij0123456789", "abcdefghij012345678", false},    // shorter
      {"abcdefghij0123456789", "abcdefghij01234567890", false},  // longer
      {"abcdefghij0123456789", "Abcdefghij0123456789", false},   // first differs
      {"abcdefghij0123456789", "abcdefghij0123456788", false},   // last differs
      {"abcdefghij0123456789", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(keys_equal(c.expected, c.given), c.equal) << c.given;
}

}  // namespace
}  // namespace webshell::detail
