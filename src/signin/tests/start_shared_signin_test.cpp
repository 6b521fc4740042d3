// The start-up sign-in step with the real credential-store entry, a real
// sign-in folder, a lock held by another process and the HTTPS test service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "signin/shared_record.hpp"
#include "signin/shared_signin_switch.hpp"
#include "signin/startup.hpp"
#include "signin/url/hand_off.hpp"
#include "support/child_process.hpp"
#include "test_support.hpp"

namespace pelko {
namespace {

using nlohmann::json;

const std::string kStart = "https://app.pelko.ir/app/quorel?standalone=1&sv=1.1.0.15";
const std::string kOldRefresh = "old-refresh-0123456789";
// The time stamp of 5 is far in the past, so a record written during the test can be told from
// this one.
const std::string kOldRecord =
    R"({"v":1,"user_id":"old-user","refresh_token":")" + kOldRefresh + R"(","updated_at":5})";
const std::string kNewRefresh = "new-refresh-0123456789";
const std::string kAccess = "new-access-token";
const std::string kTicket = "ticket-0123456789abcdef";

// The body carries new tokens whatever the status, so a 401 or 500 case also shows that the tokens
// of a failed reply are not used.
json refresh_route(int status) {
  return {{"path", "/api/auth/refresh"},
          {"status", status},
          {"json", {{"token", kAccess}, {"refreshToken", kNewRefresh}}}};
}
json ticket_route(int status) {
  return {{"path", "/api/sso/ticket"}, {"status", status}, {"json", {{"ticket", kTicket}}}};
}

class StartSharedSigninTest : public ::testing::Test {
 protected:
  // The credential-store entry lives outside the temporary folder, so it is deleted here and again
  // in TearDown; otherwise a record from one test would reach the next.
  void SetUp() override {
    ASSERT_TRUE(testing::service().running());
    env_.set("PELKO_SIGNIN_DIR", dir().string());
    env_.set("PELKO_SHARED_SIGNIN", std::nullopt);
    testing::route_signin_client_to_service();
    ASSERT_TRUE(signin::vault_delete_record(signin::shared_vault_entry()));
  }
  void TearDown() override { (void)signin::vault_delete_record(signin::shared_vault_entry()); }
  // A subfolder that the tests create themselves before they put the marker file in it.
  std::filesystem::path dir() const { return tmp_.path() / "signin"; }

  signin::testing::TempDir tmp_;
  signin::testing::ScopedEnv env_;
};

// Each row sets up the service, the stored record, the marker and perhaps a foreign lock, runs the
// start-up step once, then checks the address, the log line, the requests sent and what is left in
// the store.
TEST_F(StartSharedSigninTest, Outcomes) {
  enum class Stored { none, old, rotated };
  struct Case {
    const char* name;
    bool record;
    // Without a value no route is set for that path. The request is still counted, as the "ticket
    // unreachable" row expects.
    std::optional<json> refresh;
    std::optional<json> ticket;
    bool hold_lock;
    std::string reason;  // empty: hand-off
    Stored stored;
    int refresh_requests;
    int ticket_requests;
  };
  // A refusal (401 or 403) removes the record, while a failure that may pass keeps the newest
  // usable one. With the refresh at 500 that is the old record; with the refresh done and the
  // ticket unreachable it is the rotated one, since the new token is stored before the ticket is
  // known.
  const Case cases[] = {
      {"hand-off", true, refresh_route(200), ticket_route(200), false, "", Stored::rotated, 1, 1},
      {"no record", false, refresh_route(200), ticket_route(200), false, "no-record", Stored::none, 0, 0},
      {"refresh refused", true, refresh_route(401), ticket_route(200), false, "refused", Stored::none, 1, 0},
      {"refresh unavailable", true, refresh_route(500), ticket_route(200), false, "offline", Stored::old, 1,
       0},
      {"refresh bad reply", true,
       json{{"path", "/api/auth/refresh"}, {"status", 200}, {"json", {{"token", kAccess}}}},
       ticket_route(200), false, "offline", Stored::old, 1, 0},
      {"ticket refused", true, refresh_route(200), ticket_route(403), false, "refused", Stored::none, 1, 1},
      {"ticket unreachable", true, refresh_route(200), std::nullopt, false, "offline", Stored::rotated, 1, 1},
      {"lock held elsewhere", true, refresh_route(200), ticket_route(200), true, "busy", Stored::old, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::service().reset();
    if (c.refresh) testing::service().route(*c.refresh);
    if (c.ticket) testing::service().route(*c.ticket);
    // The row before may have left an old or rotated record, so each row starts from an empty
    // entry.
    ASSERT_TRUE(signin::vault_delete_record(signin::shared_vault_entry()));
    if (c.record) {
      ASSERT_TRUE(signin::vault_store_record(signin::shared_vault_entry(), kOldRecord));
    }
    std::filesystem::create_directories(dir());
    std::ofstream(dir() / "signed-out-at") << "777\n";
    // Zeroed first, so that the 777 seen later can only come from this row's marker file.
    last_signed_out_seen.exchange(0);
    std::unique_ptr<signin::testing::Child> holder;
    if (c.hold_lock) {
      // The lock has to be held by another process. Waiting for its "taken " line makes sure it is
      // held before the start-up step runs; without that the busy row would be a race.
      holder = std::make_unique<signin::testing::Child>(
          signin::testing::ChildSpec{{SIGNIN_LOCK_WORKER, "takeover", dir().string()}});
      holder->close_input();
      const auto line = holder->read_line();
      ASSERT_TRUE(line && line->starts_with("taken "));
    }

    testing::CapturedStderr captured;
    const std::string address = start_shared_signin(kStart);
    const auto lines = captured.signin_lines();
    if (holder) {
      // The lock is given up only after the step has returned. The release file is removed once
      // the child has finished, so it cannot affect a later row.
      std::ofstream(dir() / "release") << "";
      holder->finish();
      std::filesystem::remove(dir() / "release");
    }

    // The marker found at start is taken in whatever follows.
    EXPECT_EQ(last_signed_out_seen.load(), 777);
    if (c.reason.empty()) {
      // The address is compared with the builder's result and also with the text spelled out,
      // because the builder alone would agree with its own mistakes. In next, "&" becomes %26;
      // left bare it would end the parameter and cut off sv.
      EXPECT_EQ(address, signin::sso_session_url(kTicket, "/app/quorel?standalone=1&sv=1.1.0.15"));
      EXPECT_EQ(address, "https://app.pelko.ir/api/sso/session?ticket=" + kTicket +
                             "&next=%2Fapp%2Fquorel%3Fstandalone%3D1%26sv%3D1.1.0.15");
      EXPECT_EQ(lines, std::vector<std::string>{
                           "[pelko-signin] start: shared session \xE2\x86\x92 ticket hand-off"});
    } else {
      // Whatever the reason, the start address comes back unchanged.
      EXPECT_EQ(address, kStart);
      EXPECT_EQ(lines, std::vector<std::string>{"[pelko-signin] start: own sign-in (" + c.reason + ")"});
    }
    const auto refreshes = testing::service().requests_for("/api/auth/refresh");
    const auto tickets = testing::service().requests_for("/api/sso/ticket");
    EXPECT_EQ(refreshes.size(), static_cast<std::size_t>(c.refresh_requests));
    EXPECT_EQ(tickets.size(), static_cast<std::size_t>(c.ticket_requests));
    if (!refreshes.empty()) {
      // Parsed before comparing, so spacing in the body does not matter; the token sent must be
      // the stored one.
      EXPECT_EQ(json::parse(refreshes[0].at("body").get<std::string>()),
                json({{"refreshToken", kOldRefresh}}));
    }
    // The new access token bears the ticket request.
    if (!tickets.empty()) {
      EXPECT_EQ(signin::testing::header_of(tickets[0], "Authorization"), "Bearer " + kAccess);
    }

    // An entry that is not found reads as an empty text, which is what the none case compares
    // with.
    const std::string text = testing::stored_record_text();
    switch (c.stored) {
      case Stored::none: EXPECT_EQ(text, ""); break;
      case Stored::old: EXPECT_EQ(text, kOldRecord); break;
      // The new time stamp is not known beforehand, so the record is checked by field: same user,
      // new token, later time than 5.
      case Stored::rotated: {
        const auto record = signin::parse_shared_record(text);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->user_id, "old-user");
        EXPECT_EQ(record->refresh_token, kNewRefresh);
        EXPECT_GT(record->updated_at, 5);
        break;
      }
    }
    // No lock file may remain in any row, including the one where the child held it.
    EXPECT_FALSE(std::filesystem::exists(dir() / "device.lock"));
    // The access token and the ticket grant access, so neither may reach the log.
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find(kAccess), std::string::npos);
      EXPECT_EQ(line.find(kTicket), std::string::npos);
    }
  }
}

// The record and the marker are both in place, so any use of them would show: the marker would
// turn the 0 into 777, and a refresh would send a request and change the record.
TEST_F(StartSharedSigninTest, SwitchedOffTouchesNothing) {
  env_.set("PELKO_SHARED_SIGNIN", " 0 ");
  testing::service().reset();
  ASSERT_TRUE(signin::vault_store_record(signin::shared_vault_entry(), kOldRecord));
  std::filesystem::create_directories(dir());
  std::ofstream(dir() / "signed-out-at") << "777\n";
  last_signed_out_seen.exchange(0);
  testing::CapturedStderr captured;
  EXPECT_EQ(start_shared_signin(kStart), kStart);
  EXPECT_EQ(captured.signin_lines(), std::vector<std::string>{"[pelko-signin] start: off"});
  EXPECT_EQ(last_signed_out_seen.load(), 0);
  EXPECT_TRUE(testing::service().requests().empty());
  EXPECT_EQ(testing::stored_record_text(), kOldRecord);
}

}  // namespace
}  // namespace pelko
