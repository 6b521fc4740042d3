/*
 * Checks access decisions end to end: a request with a command, labels and a page address goes
 * through check_access against an allowed and a denied table, and the grants that come back are
 * compared. make_tables() builds the same two tables afresh for each test, so a test may move or
 * change them. The main table of cases expects particular contexts by their address inside the
 * allowed table, which therefore has to stay in place while the cases run.
 */
#include <gtest/gtest.h>

#include "webshell/access_table.hpp"

namespace webshell {
namespace {

// Each compile result is dereferenced without a check, so pass only patterns that compile; syntax
// errors have their own tests.
std::vector<GlobPattern> globs(std::initializer_list<std::string_view> texts) {
  std::vector<GlobPattern> out;
  for (std::string_view text : texts) out.push_back(*GlobPattern::compile(text));
  return out;
}

GrantContext local(std::initializer_list<std::string_view> windows,
                   std::initializer_list<std::string_view> webviews = {}) {
  return GrantContext{LocalOrigin{}, globs(windows), globs(webviews), std::nullopt};
}

// As with globs(), the origin has to compile, because the result is dereferenced directly.
GrantContext remote(std::string_view origin, std::initializer_list<std::string_view> windows,
                    std::initializer_list<std::string_view> webviews = {}) {
  return GrantContext{*compile_remote_origin(origin), globs(windows), globs(webviews), std::nullopt};
}

struct Tables {
  AccessTable allowed, denied;
};

// The order of the "cmd" contexts matters, since the cases name them by index: 0 is local, 1 is
// one exact host, 2 is any subdomain, and 3 can be reached only through its webview label.
// "guarded" is allowed on any subdomain but denied on www, which lets one command show both
// outcomes of a denied row.
Tables make_tables() {
  Tables t;
  AccessTable::Row row;
  row.push_back(local({"main"}));
  row.push_back(remote("https://app.pelko.ir", {"main", "battle-*"}));
  row.push_back(remote("https://*.pelko.ir", {"main"}));
  row.push_back(remote("https://app.pelko.ir", {"nope"}, {"view-*"}));
  t.allowed.insert("cmd", std::move(row));
  AccessTable::Row guarded;
  guarded.push_back(remote("https://*.pelko.ir", {"*"}));
  t.allowed.insert("guarded", std::move(guarded));
  AccessTable::Row refuse;
  refuse.push_back(remote("https://www.pelko.ir", {"*"}));
  t.denied.insert("guarded", std::move(refuse));
  return t;
}

TEST(AccessCheck, Table) {
  const Tables t = make_tables();
  const AccessTable::Row& cmd = *t.allowed.find("cmd");
  const AccessTable::Row& guarded = *t.allowed.find("guarded");
  // Handed over parsed, an address is matched as parsed: the shell parses a
  // document's address once, when it changes, not on every call.
  const auto sibling = platform::url::parse("https://www.pelko.ir/long?" + std::string(1 << 20, 'q'));
  // Both parsed addresses must outlive the cases, which keep pointers to them. This one disagrees
  // with the https text it is paired with below, so a result of no grants proves that the parsed
  // form was used.
  const auto plain_http = platform::url::parse("http://app.pelko.ir/");
  struct Case {
    const char* name;
    AccessRequest request;
    std::vector<const GrantContext*> expected;  // empty: refused
  } cases[] = {
      {"remote page matches two contexts in order",
       {"cmd", "main", "main", false, "https://app.pelko.ir/x?y#z"},
       {&cmd[1], &cmd[2]}},
      {"sibling host matches only the wildcard context",
       {"cmd", "main", "main", false, "https://www.pelko.ir/"},
       {&cmd[2]}},
      {"local page matches only the local context", {"cmd", "main", "main", true, ""}, {&cmd[0]}},
      {"local page in another window", {"cmd", "other", "other", true, ""}, {}},
      {"window pattern with a wildcard",
       {"cmd", "battle-1", "battle-1", false, "https://app.pelko.ir/"},
       {&cmd[1]}},
      {"webview label passes where the window label fails",
       {"cmd", "other", "view-3", false, "https://app.pelko.ir/"},
       {&cmd[3]}},
      {"label case matters", {"cmd", "Main", "Main", false, "https://app.pelko.ir/"}, {}},
      {"plain http", {"cmd", "main", "main", false, "http://app.pelko.ir/"}, {}},
      {"bare maker's domain", {"cmd", "main", "main", false, "https://pelko.ir/"}, {}},
      {"an address that does not parse", {"cmd", "main", "main", false, "no address"}, {}},
      {"name differing in case", {"Cmd", "main", "main", false, "https://app.pelko.ir/"}, {}},
      {"name with a trailing blank", {"cmd ", "main", "main", false, "https://app.pelko.ir/"}, {}},
      {"name without a row", {"other", "main", "main", false, "https://app.pelko.ir/"}, {}},
      {"denied context refuses first", {"guarded", "main", "main", false, "https://www.pelko.ir/"}, {}},
      {"an address handed over parsed", {"cmd", "main", "main", false, "", &*sibling}, {&cmd[2]}},
      {"an address handed over parsed is not read again",
       {"cmd", "main", "main", false, "https://app.pelko.ir/", &*plain_http},
       {}},
      {"denied row whose context does not match",
       {"guarded", "main", "main", false, "https://app.pelko.ir/"},
       {&guarded[0]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<GrantMatches> result = check_access(t.allowed, t.denied, c.request);
    // An empty expectation means a refusal, not a success with no grants; check_access gives the
    // latter only for the channel fetch command without a row.
    if (c.expected.empty()) {
      ASSERT_FALSE(result.ok());
      // The message repeats the command exactly as requested, so "Cmd" and "cmd " appear with
      // their own case and blank.
      EXPECT_EQ(result.error(), "Command " + std::string(c.request.command) + " not allowed by ACL");
    } else {
      ASSERT_TRUE(result.ok()) << result.error();
      // Compares pointers, so both the order of the contexts and their identity count; an equal
      // copy would fail.
      EXPECT_EQ(*result, c.expected);
    }
  }
}

// This command has no row in either table, and neither its labels nor its host fit a grant, yet it
// succeeds with an empty list.
TEST(AccessCheck, ChannelFetchPassesWithoutARow) {
  const Tables t = make_tables();
  Result<GrantMatches> result = check_access(
      t.allowed, t.denied, {channel_fetch_command, "any", "any", false, "https://elsewhere.example/"});
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result->empty());
}

TEST(AccessCheck, AuthorityAndTable) {
  Tables t = make_tables();
  EXPECT_FALSE(t.allowed.insert("cmd", {}));  // a row is never replaced
  // Still four contexts, so the refused insert of an empty row left the first one untouched.
  EXPECT_EQ(t.allowed.find("cmd")->size(), 4u);
  EXPECT_EQ(t.allowed.size(), 2u);
  EXPECT_EQ(std::get<RemoteOrigin>(t.allowed.find("cmd")->at(1).origin).pattern_text, "https://app.pelko.ir");

  // The tables are moved from here on, so the checks that read t.allowed have to come before this
  // line.
  const AccessTableAuthority authority(std::move(t.allowed), std::move(t.denied));
  EXPECT_TRUE(authority.allows({"cmd", "main", "main", false, "https://app.pelko.ir/"}));
  // The host would pass, but no window or webview pattern of "cmd" fits "pelko-game".
  EXPECT_FALSE(authority.allows({"cmd", "pelko-game", "pelko-game", false, "https://app.pelko.ir/"}));
  // The ":" in the path is unsupported pattern syntax, and compile_remote_origin passes that error
  // on.
  EXPECT_FALSE(compile_remote_origin("https://app.pelko.ir/:id").ok());
}

}  // namespace
}  // namespace webshell
