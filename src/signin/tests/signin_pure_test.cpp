// The parts of the shared sign-in that are decisions on values: the switch,
// the log line, the start-up reasons' words and the client's routing entry.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "signin/shared_signin_switch.hpp"
#include "signin/signin_http_settings.hpp"
#include "signin/signin_log.hpp"
#include "signin/start_reason.hpp"
#include "support/env.hpp"

namespace pelko {
namespace {

TEST(SharedSigninSwitch, OnlyAZeroTrimmedOfWhiteSpaceSwitchesItOff) {
  struct Case {
    std::optional<std::string> value;
    bool enabled;
  };
  // Some literals are split after a hex escape because a following "0" would be read as one more
  // digit of that escape.
  const Case cases[] = {
      {std::nullopt, true},
      {"", true},
      {"0", false},
      {" 0 ", false},
      {"\t0\n", false},
      {"\xE3\x80\x80"
       "0\xC2\xA0",
       false},  // ideographic space, no-break space
      {"00", true},
      {"false", true},
      {"off", true},
      {"1", true},
      {"0x", true},
      {"\xFF"
       "0",
       true},  // not valid UTF-8: stays on
  };
  // Each value is checked twice, once handed straight to the decision and once through the
  // environment variable, so both ways must agree.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("<unset>"));
    EXPECT_EQ(shared_signin_enabled_for(c.value ? std::optional<std::string_view>(*c.value) : std::nullopt),
              c.enabled);
    signin::testing::ScopedEnv env;
    env.set("PELKO_SHARED_SIGNIN", c.value);
    EXPECT_EQ(shared_signin_enabled(), c.enabled);
  }
}

TEST(SigninLogLine, PrefixMessageAndLineFeed) {
  EXPECT_EQ(signin_log_line("mint: busy"), "[pelko-signin] mint: busy\n");
  // An empty message still gives a whole line, with the space after the prefix kept.
  EXPECT_EQ(signin_log_line(""), "[pelko-signin] \n");
  // The arrow is three bytes in UTF-8, and they must come out unescaped.
  EXPECT_EQ(signin_log_line("start: shared session \u2192 ticket hand-off"),
            "[pelko-signin] start: shared session \xE2\x86\x92 ticket hand-off\n");
}

// The words appear in the start line, as in "own sign-in (busy)". The Outcomes test of the
// start-up step reaches four of them; no-vault has no case there.
TEST(StartReason, WordsInTheirOrder) {
  const std::pair<StartReason, std::string_view> cases[] = {{StartReason::NoRecord, "no-record"},
                                                            {StartReason::Refused, "refused"},
                                                            {StartReason::Offline, "offline"},
                                                            {StartReason::Busy, "busy"},
                                                            {StartReason::NoVault, "no-vault"}};
  for (const auto& [reason, word] : cases) EXPECT_EQ(start_reason_word(reason), word);
}

// An entry of host, port and address goes to resolve; a fourth part, the port to connect to, sends
// it to connect_to instead. The colons inside "[::1]" must not count as separators, so
// "app.pelko.ir:443:[::1]" still has three parts.
TEST(SigninHttpOptions, RouteEntryBecomesResolveOrConnectTo) {
  struct Case {
    std::optional<std::string> route;
    std::vector<std::string> resolve;
    std::vector<std::string> connect_to;
  };
  const Case cases[] = {
      {std::nullopt, {}, {}},
      {"", {}, {}},
      {"app.pelko.ir:443:127.0.0.1", {"app.pelko.ir:443:127.0.0.1"}, {}},
      {"app.pelko.ir:443:[::1]", {"app.pelko.ir:443:[::1]"}, {}},
      {"app.pelko.ir:443:127.0.0.1:8443", {}, {"app.pelko.ir:443:127.0.0.1:8443"}},
      {"app.pelko.ir:443:[::1]:8443", {}, {"app.pelko.ir:443:[::1]:8443"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route.value_or("<none>"));
    const auto options = signin_http_options_for("/ca.pem", c.route);
    EXPECT_EQ(options.ca_file, "/ca.pem");
    // Both lists are compared for each case, so an entry that landed in both, or in the wrong one,
    // fails.
    EXPECT_EQ(options.resolve, c.resolve);
    EXPECT_EQ(options.connect_to, c.connect_to);
    EXPECT_FALSE(options.base_url);
  }
}

}  // namespace
}  // namespace pelko
