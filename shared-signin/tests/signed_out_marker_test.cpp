#include "signin/signed_out_marker.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "support/temp_dir.hpp"

namespace signin {
namespace {

TEST(ParseSignedOutAt, SignAndDigitsOnly) {
  struct Case {
    std::string text;
    std::int64_t value;
  } cases[] = {
      {" 42\n", 42},
      {"42", 42},
      {"+5", 5},
      {"-17\n", -17},
      {"\xe2\x80\x83"
       "7\xc2\xa0",
       7},  // Unicode white space (em space, no-break space)
      {"0", 0},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", 0},
      {"-9223372036854775809", 0},
      {"-", 0},
      {"+", 0},
      {"", 0},
      {" \n", 0},
      {"12ab", 0},
      {"1 2", 0},
      {"+-5", 0},
      {"--5", 0},
      {"0x10", 0},
      {"1.5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_signed_out_at(c.text), c.value) << c.text;
}

TEST(ReadSignedOutAt, FromTheMarkerFile) {
  testing::TempDir dir;
  EXPECT_EQ(read_signed_out_at(dir.path()), 0) << "no file";
  std::ofstream(dir.path() / "signed-out-at") << " 42\n";
  EXPECT_EQ(read_signed_out_at(dir.path()), 42);
  std::ofstream(dir.path() / "signed-out-at") << "4\xff"
                                                 "2\n";
  EXPECT_EQ(read_signed_out_at(dir.path()), 0) << "not UTF-8";
  EXPECT_EQ(read_signed_out_at(dir.path() / "missing"), 0);

  ASSERT_TRUE(write_signed_out_at(dir.path(), 1700000000123));
  std::ifstream in(dir.path() / "signed-out-at");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "1700000000123\n");
  EXPECT_EQ(read_signed_out_at(dir.path()), 1700000000123);
  EXPECT_FALSE(write_signed_out_at(dir.path() / "missing", 1));
}

}  // namespace
}  // namespace signin
