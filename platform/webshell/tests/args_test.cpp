/*
 * Checks how Args reads typed values from a JSON payload, mostly with tables that pair a key with
 * an expected outcome. The outcome helpers flatten each reader's result to text, so values,
 * absence and errors compare as plain strings. The last tests cover the wording of errors and
 * payloads that are not objects.
 */
#include <gtest/gtest.h>

#include "webshell/app.hpp"

namespace webshell {
namespace {

const Json payload = Json::parse(R"({
  "s": "text", "empty": "", "n": 2.5, "i": 7, "neg": -3, "negf": -1.5, "whole_float": 3.0, "big": 1e30,
  "null": null, "b": true, "arr": [1], "obj": {"k": 1}
})");

// What a reader gives for one key: a value, "none", or an error.
struct Expect {
  std::string key;
  std::string outcome;  // value as JSON text, "none", or "error"
};

// Tells apart three states: a failed read, a successful read without a value, and a value. The
// dump keeps the number's type visible: a double 7 prints as 7.0, an integer as 7.
template <class T>
std::string outcome(const Result<std::optional<T>>& r) {
  if (!r) return "error";
  if (!r.value()) return "none";
  return Json(*r.value()).dump();
}

// Required text has no "none" state, so a missing key must come out as an error.
std::string outcome(const Result<std::string>& r) { return r ? Json(r.value()).dump() : "error"; }

TEST(Args, TextTable) {
  const Args args("cmd", &payload);
  const Expect cases[] = {{"s", "\"text\""}, {"empty", "\"\""}, {"missing", "error"}, {"null", "error"},
                          {"n", "error"},    {"b", "error"},    {"arr", "error"}};
  for (const auto& c : cases) EXPECT_EQ(outcome(args.text(c.key)), c.outcome) << c.key;
}

TEST(Args, OptionalTextTable) {
  const Args args("cmd", &payload);
  const Expect cases[] = {
      {"s", "\"text\""}, {"missing", "none"}, {"null", "none"}, {"i", "error"}, {"obj", "error"}};
  for (const auto& c : cases) EXPECT_EQ(outcome(args.opt_text(c.key)), c.outcome) << c.key;
}

TEST(Args, OptionalNumberTable) {
  const Args args("cmd", &payload);
  // The integer 7 is accepted and widened to a double, hence "7.0".
  const Expect cases[] = {{"n", "2.5"},     {"i", "7.0"},   {"neg", "-3.0"}, {"missing", "none"},
                          {"null", "none"}, {"s", "error"}, {"b", "error"},  {"arr", "error"}};
  for (const auto& c : cases) EXPECT_EQ(outcome(args.opt_number(c.key)), c.outcome) << c.key;
}

TEST(Args, OptionalWholeNumberTable) {
  const Args args("cmd", &payload);
  // 3.0 counts as whole and gives 3, while 2.5 does not. 1e30 has no fraction but exceeds any
  // 64-bit integer, so it must be refused, not converted.
  const Expect cases[] = {{"i", "7"},       {"whole_float", "3"}, {"missing", "none"}, {"null", "none"},
                          {"neg", "error"}, {"negf", "error"},    {"n", "error"},      {"big", "error"},
                          {"s", "error"},   {"b", "error"}};
  for (const auto& c : cases) EXPECT_EQ(outcome(args.opt_whole(c.key)), c.outcome) << c.key;
}

TEST(Args, OptionalBoolAndValueTable) {
  const Args args("cmd", &payload);
  EXPECT_EQ(outcome(args.opt_bool("b")), "true");
  EXPECT_EQ(outcome(args.opt_bool("missing")), "none");
  EXPECT_EQ(outcome(args.opt_bool("i")), "error");
  ASSERT_TRUE(args.value("obj"));
  EXPECT_EQ(args.value("obj")->dump(), R"({"k":1})");
  // Unlike the opt_ readers, value() treats an explicit null as present; only a missing key gives
  // nothing.
  EXPECT_TRUE(args.value("null")->is_null());
  EXPECT_FALSE(args.value("missing"));
}

TEST(Args, ErrorNamesTheKeyAndTheCommand) {
  const Args args("tts_speak", &payload);
  for (const auto& error :
       {args.text("text").error(), args.opt_number("s").error(), args.opt_whole("neg").error()}) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind("tts_speak: argument ", 0), 0u) << error;
  }
  EXPECT_NE(args.text("text").error().find("text"), std::string::npos);
  // The spaces matter: a bare "s" would already be found in "tts_speak".
  EXPECT_NE(args.opt_number("s").error().find(" s "), std::string::npos);
}

TEST(Args, PayloadThatIsNoObjectHasNoKeys) {
  const Json array = Json::array({1, 2});
  const Args args("cmd", &array);
  // The text "0" must not act as an index into the array, whose first element exists.
  EXPECT_FALSE(args.text("0"));
  EXPECT_EQ(outcome(args.opt_text("0")), "none");
  const Args none("cmd", nullptr);
  EXPECT_EQ(outcome(none.opt_number("x")), "none");
}

}  // namespace
}  // namespace webshell
