/*
 * Pins the exact texts the shell exchanges with a page: command refusals, the page script with its
 * key filled in, replies and events as script text, event names, and asset addresses with their
 * types. The tests call the functions directly and share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "asset_scheme.hpp"
#include "events.hpp"
#include "page_calls.hpp"
#include "webshell/app.hpp"
#include "webshell/page_api.hpp"

namespace webshell {
namespace {

// The command name is inserted as given, so the colon and bar of a plugin command stay unescaped.
TEST(CommandTexts, RefusalAndNotFound) {
  EXPECT_EQ(refusal_text("pelko_open_window"), "Command pelko_open_window not allowed by ACL");
  EXPECT_EQ(not_found_text("rilo_devtools"), "Command rilo_devtools not found");
  EXPECT_EQ(refusal_text("plugin:window|set_size"), "Command plugin:window|set_size not allowed by ACL");
}

TEST(PageApiScript, KeyIsFilledInAsAStringLiteral) {
  const std::string_view script = page_api_script_template();
  // The placeholder has to stand inside quotes for the filled-in key to become a string literal;
  // without it the later checks mean nothing, so ASSERT ends the test here.
  ASSERT_NE(script.find("\"@PELKO_INVOKE_KEY@\""), std::string_view::npos);
  EXPECT_NE(script.find("__PELKO_IPC__"), std::string_view::npos);
  // The script refuses what the command channel would drop, at the same length.
  EXPECT_NE(script.find("var maxMessageLength = " + std::to_string(max_message_length) + ";"),
            std::string_view::npos);
  // None of this punctuation needs escaping in a string literal, so the key must come out
  // unchanged.
  const std::string filled = page_api_script(script, "abc.-:+=^!/*?&<>()[]");
  EXPECT_EQ(filled.find("@PELKO_INVOKE_KEY@"), std::string::npos);
  EXPECT_NE(filled.find("var key = \"abc.-:+=^!/*?&<>()[]\";"), std::string::npos);
  // A key that needs escaping still gives one well-formed literal.
  EXPECT_EQ(page_api_script("k=\"@PELKO_INVOKE_KEY@\";", "a\"b\\c"), "k=\"a\\\"b\\\\c\";");
  // A script without the placeholder is returned as it is, not treated as an error.
  EXPECT_EQ(page_api_script("no placeholder", "key"), "no placeholder");
  // Both occurrences are filled, so replacing just the first would fail here.
  EXPECT_EQ(page_api_script("\"@PELKO_INVOKE_KEY@\"+\"@PELKO_INVOKE_KEY@\"", "k"), "\"k\"+\"k\"");
}

TEST(PageCalls, RepliesAndEventsAreScriptSafe) {
  EXPECT_EQ(detail::reply_text(true, Json{{"a", 1}}), R"({"ok":true,"value":{"a":1}})");
  EXPECT_EQ(detail::reply_text(false, Json("boom")), R"({"ok":false,"value":"boom"})");
  EXPECT_EQ(detail::reply_text(true, Json()), R"({"ok":true,"value":null})");
  EXPECT_EQ(detail::reply_text(true, Json(std::string("a\u2028\xff"))),
            R"({"ok":true,"value":"a\u2028\ufffd"})");
  // Line and paragraph separators, other non-ASCII text and broken UTF-8.
  EXPECT_EQ(detail::script_json(Json("a\u2028b\u2029c\xd9\x81")), R"("a\u2028b\u2029c\u0641")");
  EXPECT_EQ(detail::script_json(Json(std::string("x\xff"))), R"("x\ufffd")");
  EXPECT_EQ(
      detail::event_script("h-1", "pelko://update-progress", 4, Json{{"percent", 25}}),
      R"(window.__PELKO_IPC__.__event("h-1",{"event":"pelko://update-progress","id":4,"payload":{"percent":25}});)");
}

TEST(EventNames, Table) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {{"pelko://update-progress", true},
               {"a_b-c:d/e", true},
               {"X9", true},
               {"", false},
               {"with space", false},
               {"quote\"", false},
               {"dot.", false},
               {"\xd9\x81", false}};
  // Colon, slash, hyphen and underscore pass, while a full stop, an empty name and a non-ASCII
  // letter (bytes D9 81, U+0641) do not.
  for (const Case& c : cases) EXPECT_EQ(detail::valid_event_name(c.name), c.valid) << c.name;
}

TEST(AssetScheme, AddressesAndTypes) {
  EXPECT_EQ(detail::asset_url("index.html"), "pelko-asset://localhost/index.html");
  // A leading slash is not doubled after the host.
  EXPECT_EQ(detail::asset_url("/sub/a.js"), "pelko-asset://localhost/sub/a.js");
  EXPECT_TRUE(detail::is_asset_url("pelko-asset://localhost/index.html"));
  // Sharing the first letters is not enough: the scheme must end where "pelko-asset" ends.
  EXPECT_FALSE(detail::is_asset_url("pelko-assets://localhost/"));
  EXPECT_FALSE(detail::is_asset_url("https://pelko-asset/"));
  EXPECT_FALSE(detail::is_asset_url("pelko-asset"));
  struct Case {
    std::string path, type;
  } cases[] = {{"/index.html", "text/html"},
               {"/a/b.JS", "text/javascript"},
               {"/x.json", "application/json"},
               {"/i.svg", "image/svg+xml"},
               {"/w.wasm", "application/wasm"},
               {"/noext", "application/octet-stream"},
               {"/dir.d/file", "application/octet-stream"},
               {"/f.woff2", "font/woff2"}};
  // The extension's case is ignored (".JS"), and a dot in a folder name does not count, so
  // "/dir.d/file" gets the fallback type.
  for (const Case& c : cases) EXPECT_EQ(detail::mime_type_for(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace webshell
