/*
 * Follows a sign-in record through three stages: built from a user id and a token, written as
 * JSON, and read back from text. The tables pin the limits on each field, the exact bytes of the
 * written form, and what the reader accepts beyond that form. A text becomes a record only if it
 * parses as JSON, its keys or array elements fit, and the values then pass the record's own rules.
 * The last test closes the circle by giving the writer's output to the reader.
 */
#include "signin/shared_record.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "signin/clock.hpp"

namespace signin {
namespace {

// This is the shortest length accepted, so cutting it to 15 bytes gives a token that is invalid by
// length alone.
const std::string kToken16 = "abcdEFGH0123+-./";  // 16 bytes
const std::string kUser = "user_42-A";

// The rows come in pairs around each limit: user ids of 1 and 64 bytes pass while 0 and 65 fail,
// and tokens of 16 and 4096 bytes pass while 15 and 4097 fail. The last three tokens are long
// enough and fail only for a blank, a newline or an asterisk.
TEST(SharedRecordNew, AppliesTheRulesInOrder) {
  struct Case {
    std::string user_id;
    std::string refresh_token;
    bool valid;
  } cases[] = {
      {kUser, kToken16, true},
      {"a", kToken16, true},
      {std::string(64, 'u'), kToken16, true},
      {kUser, std::string(4096, 't'), true},
      {kUser, "=_~" + std::string(13, 'x'), true},
      {"", kToken16, false},
      {std::string(65, 'u'), kToken16, false},
      {"user.name", kToken16, false},
      {"user name", kToken16, false},
      {"us\xc3\xa9r", kToken16, false},
      {kUser, kToken16.substr(0, 15), false},
      {kUser, std::string(4097, 't'), false},
      {kUser, "has a blank 0123456", false},
      {kUser, std::string(16, 'x') + "\n", false},
      {kUser, std::string(15, 'x') + "*", false},
  };
  for (const Case& c : cases) {
    // The record takes its time from the clock, so it cannot be compared with a fixed value. It
    // must lie between this reading and one made after the call.
    const auto before = now_unix_millis();
    const std::optional<SharedRecord> record = shared_record_new(c.user_id, c.refresh_token);
    ASSERT_EQ(record.has_value(), c.valid) << c.user_id << " / " << c.refresh_token;
    // An expected rejection is fully checked by now, and the lines below would dereference an
    // empty optional.
    if (!record) continue;
    EXPECT_EQ(record->v, 1);
    EXPECT_EQ(record->user_id, c.user_id);
    EXPECT_EQ(record->refresh_token, c.refresh_token);
    EXPECT_GE(record->updated_at, before);
    EXPECT_LE(record->updated_at, now_unix_millis());
  }
}

TEST(TokenHasInvalidChar, EveryByteOutsideTheSet) {
  int allowed = 0;
  for (int b = 0; b < 256; ++b) {
    // Built from a count and a character, so byte 0 gives a string of length one and is tested
    // like the others.
    const std::string text(1, static_cast<char>(b));
    if (!token_has_invalid_char(text)) ++allowed;
  }
  // Letters in both cases, digits and 7 signs make 69. The signs are + - . / from kToken16 and = _
  // ~ from a valid row of the first test.
  EXPECT_EQ(allowed, 26 + 26 + 10 + 7);
  // An empty text has no offending character. Length is a separate rule, which shared_record_new
  // applies.
  EXPECT_FALSE(token_has_invalid_char(""));
  EXPECT_TRUE(token_has_invalid_char("abc%"));
}

// Whole strings are compared, so key order, the absence of blanks and the form of each escape all
// count. The writer does not validate: the last record holds a quote, a backslash and control
// characters that shared_record_new would refuse, and they come out escaped.
TEST(SharedRecordToJson, CompactWithKeysInOrder) {
  struct Case {
    SharedRecord record;
    std::string json;
  } cases[] = {
      {{1, kUser, kToken16, 1700000000123},
       R"({"v":1,"user_id":"user_42-A","refresh_token":"abcdEFGH0123+-./","updated_at":1700000000123})"},
      {{1, "u", "a/b", 0}, R"({"v":1,"user_id":"u","refresh_token":"a/b","updated_at":0})"},
      {{1, "u", "t", -5}, R"({"v":1,"user_id":"u","refresh_token":"t","updated_at":-5})"},
      {{1, "q\"b\\s", "c\n\t\x01", 1},
       R"({"v":1,"user_id":"q\"b\\s","refresh_token":"c\n\t\u0001","updated_at":1})"},
  };
  for (const Case& c : cases) EXPECT_EQ(shared_record_to_json(c.record), c.json);
}

// A text gives the whole record or nothing. Objects are matched by key, arrays by position:
// version, user, token and, if there is a fourth element, the time. Texts with a NUL byte are
// built with an explicit length, because a plain literal would end at the NUL and leave a valid
// record.
TEST(ParseSharedRecord, StrictReader) {
  const std::string t = kToken16;
  struct Case {
    std::string text;
    std::optional<SharedRecord> expected;
  } cases[] = {
      // The written form reads back.
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":1700000000123})",
       SharedRecord{1, "u1", t, 1700000000123}},
      // Keys in another order; updated_at missing reads as 0.
      {R"({"refresh_token":")" + t + R"(","user_id":"u1","v":1})", SharedRecord{1, "u1", t, 0}},
      // Unknown keys with any value are skipped.
      {R"({"x":{"v":2,"a":[1,{"b":null}]},"v":1,"user_id":"u1","refresh_token":")" + t + R"(","y":1.5})",
       SharedRecord{1, "u1", t, 0}},
      // Escapes are decoded (in keys too).
      {R"({"\u0076":1,"user_id":"u\u0031","refresh_token":")" + t + R"("})", SharedRecord{1, "u1", t, 0}},
      // Arrays of three and of four elements.
      {R"([1,"u1",")" + t + R"("])", SharedRecord{1, "u1", t, 0}},
      {R"([1,"u1",")" + t + R"(",-42])", SharedRecord{1, "u1", t, -42}},
      // White space around the value is fine.
      {" \t\r\n[1,\"u1\",\"" + t + "\"] \n\t\r ", SharedRecord{1, "u1", t, 0}},
      // The signed 64-bit range.
      {R"([1,"u1",")" + t + R"(",9223372036854775807])", SharedRecord{1, "u1", t, INT64_MAX}},
      {R"([1,"u1",")" + t + R"(",-9223372036854775808])", SharedRecord{1, "u1", t, INT64_MIN}},

      // Not an object or array, or not JSON at all.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"1", std::nullopt},
      {R"("text")", std::nullopt},
      {"null", std::nullopt},
      {"{", std::nullopt},
      // Array lengths.
      {R"([1,"u1"])", std::nullopt},
      {R"([1,"u1",")" + t + R"(",1,2])", std::nullopt},
      // A known key twice.
      {R"({"v":1,"v":1,"user_id":"u1","refresh_token":")" + t + R"("})", std::nullopt},
      {R"({"v":1,"user_id":"u1","user_id":"u1","refresh_token":")" + t + R"("})", std::nullopt},
      // Required keys missing.
      {R"({"user_id":"u1","refresh_token":")" + t + R"("})", std::nullopt},
      {R"({"v":1,"refresh_token":")" + t + R"("})", std::nullopt},
      {R"({"v":1,"user_id":"u1"})", std::nullopt},
      // Types and ranges.
      {R"({"v":1.0,"user_id":"u1","refresh_token":")" + t + R"("})", std::nullopt},
      {R"({"v":"1","user_id":"u1","refresh_token":")" + t + R"("})", std::nullopt},
      {R"({"v":256,"user_id":"u1","refresh_token":")" + t + R"("})", std::nullopt},
      {R"({"v":-1,"user_id":"u1","refresh_token":")" + t + R"("})", std::nullopt},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":null})", std::nullopt},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":1.0})", std::nullopt},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":1e3})", std::nullopt},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":9223372036854775808})",
       std::nullopt},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":-9223372036854775809})",
       std::nullopt},
      {R"({"v":1,"user_id":1,"refresh_token":")" + t + R"("})", std::nullopt},
      {R"({"v":1,"user_id":["u1"],"refresh_token":")" + t + R"("})", std::nullopt},
      {R"([1,"u1",{"t":")" + t + R"("}])", std::nullopt},
      // Text after the value; a byte order mark before it.
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"("}x)", std::nullopt},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"("}{})", std::nullopt},
      {"\xEF\xBB\xBF[1,\"u1\",\"" + t + "\"]", std::nullopt},
      // A NUL byte is no JSON white space, whatever follows it.
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"("})" + std::string("\0garbage", 8),
       std::nullopt},
      {"[1,\"u1\",\"" + t + "\"]" + std::string(1, '\0'), std::nullopt},
      {"[1,\"u1\",\"" + t + "\"] " + std::string("\0 ", 2), std::nullopt},
      // Parsed but invalid: the record's own rules.
      {R"({"v":2,"user_id":"u1","refresh_token":")" + t + R"("})", std::nullopt},
      {R"({"v":1,"user_id":")" + std::string(65, 'u') + R"(","refresh_token":")" + t + R"("})", std::nullopt},
      {R"({"v":1,"user_id":"u.1","refresh_token":")" + t + R"("})", std::nullopt},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t.substr(0, 15) + R"("})", std::nullopt},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + std::string(4097, 'x') + R"("})", std::nullopt},
      {R"({"v":1,"user_id":"u1","refresh_token":"0123456789 abcdef"})", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<SharedRecord> got = parse_shared_record(c.text);
    // Comparing two optionals covers both outcomes: two empty ones are equal, and an empty one
    // never equals a filled one.
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

// Uses the longest valid token, so a reader with a tighter size limit than the writer would fail
// here.
TEST(ParseSharedRecord, ReadsWhatToJsonWrites) {
  const auto record = shared_record_new(kUser, std::string(4096, 'z'));
  ASSERT_TRUE(record);
  EXPECT_EQ(parse_shared_record(shared_record_to_json(*record)), record);
}

}  // namespace
}  // namespace signin
