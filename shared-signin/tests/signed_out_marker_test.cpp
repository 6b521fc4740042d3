/*
 * Checks the sign-out marker, a file that holds one signed 64-bit number as text: how the text is
 * parsed, how the file is read and written, and what happens when something else stands in its
 * place. Whatever cannot be used reads as 0, so callers cannot tell a damaged marker from an
 * absent one. Writing reports failure through its result and does not create a missing folder.
 */
#include "signin/signed_out_marker.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "support/deadline.hpp"
#include "support/temp_dir.hpp"

namespace signin {
namespace {

// White space is dropped at both ends but not inside, so 1 2 gives 0. A number beyond the 64-bit
// range also gives 0 and is not clamped to the nearest limit.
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
  // The literal is split because a hex escape takes in all hex digits that follow, and the 2 would
  // become part of it.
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

TEST(ReadSignedOutAt, OnlyARegularFileIsAMarkerAndNothingWaits) {
  using namespace std::chrono_literals;
  struct Case {
    std::string name;
    void (*make)(const std::filesystem::path& marker, const std::filesystem::path& elsewhere);
  } cases[] = {
      {"FIFO", [](auto& m, auto&) { ASSERT_EQ(::mkfifo(m.c_str(), 0600), 0); }},
      {"folder", [](auto& m, auto&) { std::filesystem::create_directory(m); }},
      {"link to a file holding a marker", [](auto& m, auto& e) { std::filesystem::create_symlink(e, m); }},
      {"dangling link", [](auto& m, auto&) { std::filesystem::create_symlink("/nonexistent/x", m); }},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const auto marker = dir.path() / "signed-out-at";
    const auto elsewhere = dir.path() / "elsewhere";
    std::ofstream(elsewhere) << "42\n";
    c.make(marker, elsewhere);
    // Starts at a value the read must not return, so a call that never finishes cannot pass for a
    // 0. The same holds for written below.
    std::int64_t value = -1;
    EXPECT_TRUE(testing::returns_within(2s, [&] { value = read_signed_out_at(dir.path()); })) << c.name;
    EXPECT_EQ(value, 0) << c.name;
    bool written = true;
    EXPECT_TRUE(testing::returns_within(2s, [&] { written = write_signed_out_at(dir.path(), 7); })) << c.name;
    EXPECT_FALSE(written) << c.name;
    std::ifstream in(elsewhere);
    // Matters for the link to this file: following it would have replaced 42 with 7.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "42\n") << c.name << ": written through";
  }
}

}  // namespace
}  // namespace signin
