// forget_shared_signin and the jobs run through the real task runtime's
// blocking pool, the way the page commands run them.
#include <gtest/gtest.h>

#include <future>
#include <optional>

#include "signin/shared_signin_switch.hpp"
#include "signin/signed_out_marker.hpp"
#include "signin/signin_commands.hpp"
#include "test_support.hpp"

namespace pelko {
namespace {

// Carries the coroutine's result to the test thread. The failure word is written before the
// promise is fulfilled, so the test may read it once get() has returned; an empty optional stands
// for a failure.
webshell::Task<void> forget_into(webshell::Runtime& runtime, std::promise<std::optional<bool>>* out,
                                 std::string* word) {
  const auto result = co_await forget_shared_signin(runtime);
  if (!result) *word = result.error().word();
  out->set_value(result ? std::optional<bool>(*result) : std::nullopt);
}

TEST(ForgetSharedSignin, OnTheBlockingPool) {
  struct Case {
    const char* name;
    std::optional<std::string> switch_value;
    bool record;
    std::optional<bool> removed;
    bool marker;
    std::vector<std::string> lines;
  };
  // With the switch at "0" the call answers false before any job is queued, so there is neither a
  // log line nor a marker, and the record stays. With the switch unset, the marker is raised even
  // if there was no record.
  const Case cases[] = {
      {"off", "0", true, false, false, {}},
      {"record", std::nullopt, true, true, true, {"[pelko-signin] forget: record removed"}},
      {"no record", std::nullopt, false, false, true, {"[pelko-signin] forget: no record"}},
  };
  ASSERT_TRUE(testing::service().running());
  testing::route_signin_client_to_service();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    signin::testing::TempDir dir;
    signin::testing::ScopedEnv env;
    env.set("PELKO_SIGNIN_DIR", dir.path().string());
    env.set("PELKO_SHARED_SIGNIN", c.switch_value);
    ASSERT_TRUE(signin::vault_delete_record(signin::shared_vault_entry()));
    if (c.record) {
      ASSERT_TRUE(signin::vault_store_record(
          signin::shared_vault_entry(), R"({"v":1,"user_id":"u","refresh_token":"refresh-0123456789"})"));
    }
    webshell::Runtime runtime(2, 2);
    std::promise<std::optional<bool>> promise;
    std::string word;
    testing::CapturedStderr captured;
    runtime.spawn([&] { return forget_into(runtime, &promise, &word); });
    // Blocks until the coroutine has delivered its result, so the log line, the marker and the
    // record can be checked after it.
    const std::optional<bool> removed = promise.get_future().get();
    EXPECT_EQ(removed, c.removed) << word;
    EXPECT_EQ(captured.signin_lines(), c.lines);
    EXPECT_EQ(signin::read_signed_out_at(dir.path()) > 0, c.marker);
    // The entry must end up empty unless a record was stored and not removed: "off" expects text
    // to remain, the other two cases expect none.
    EXPECT_EQ(testing::stored_record_text().empty(), c.record ? c.removed.value_or(false) : true);
  }
  (void)signin::vault_delete_record(signin::shared_vault_entry());
}

}  // namespace
}  // namespace pelko
