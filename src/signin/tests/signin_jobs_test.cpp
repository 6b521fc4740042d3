// The blocking jobs of the sign-in page commands with the real Secret
// Service entry of the family, a real sign-in folder, a lock held by another
// process and the local HTTPS test service.
#include "signin/signin_jobs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "signin/shared_record.hpp"
#include "signin/signed_out_marker.hpp"
#include "support/child_process.hpp"
#include "test_support.hpp"

namespace pelko {
namespace {

using nlohmann::json;
using signin::testing::Child;
using signin::testing::ChildSpec;

// The refresh token here differs from the one in kOldRecord, so a stored record shows whether it
// was replaced or left alone.
const std::string kTicket = "ticket-0123456789abcdef";
const std::string kRefresh = "refresh-0123456789abcdef";
const std::string kOldRecord =
    R"({"v":1,"user_id":"old-user","refresh_token":"old-refresh-0123456789","updated_at":5})";

// The body goes out with error statuses too, so the 401, 403 and 500 cases are decided by the
// status and not by a missing ticket.
json ticket_route(int status, json body = json{{"ticket", kTicket}}) {
  return {{"path", "/api/sso/ticket"}, {"status", status}, {"json", body}};
}
// The user id is the part the cases vary: an empty one is turned down as a bad reply, while one of
// 65 characters or with a full stop passes the reply check and fails when the record is built.
json session_route(int status, const std::string& user_id = "user_1") {
  return {{"path", "/api/sso/client-session"},
          {"status", status},
          {"json", {{"user", {{"id", user_id}}}, {"token", "access-x"}, {"refreshToken", kRefresh}}}};
}

// Another process holding the device lock of `dir` until it ends.
class LockHolder {
 public:
  // Returns only after the child has printed a line or ended. Tests must check taken() before they
  // run a job, or the job could win the lock and the "busy" case would prove nothing.
  explicit LockHolder(const std::filesystem::path& dir) : dir_(dir) {
    child_ = std::make_unique<Child>(ChildSpec{{SIGNIN_LOCK_WORKER, "takeover", dir.string()}});
    child_->close_input();
    const auto line = child_->read_line();
    taken_ = line && line->starts_with("taken ");
  }
  ~LockHolder() {
    // Writing an empty string still creates the file, and the temporary stream is closed at the
    // end of the statement, so "release" exists before finish() is called.
    std::ofstream(dir_ / "release") << "";
    child_->finish();
  }
  bool taken() const { return taken_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Child> child_;
  bool taken_ = false;
};

// The vault entry lives outside the test's temporary folder and is shared by the tests, so it is
// emptied both before and after each one. The folder and the environment belong to the fixture
// object.
class SigninJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::service().running());
    env_.set("PELKO_SIGNIN_DIR", dir_.path().string());
    env_.set("PELKO_SHARED_SIGNIN", std::nullopt);
    testing::route_signin_client_to_service();
    testing::service().reset();
    ASSERT_TRUE(signin::vault_delete_record(signin::shared_vault_entry()));
  }
  void TearDown() override { (void)signin::vault_delete_record(signin::shared_vault_entry()); }

  // A subfolder of the temporary one, so a test can delete it whole and start again without
  // touching the folder the fixture owns.
  std::filesystem::path dir() const { return dir_.path() / "signin"; }

  signin::testing::TempDir dir_;
  signin::testing::ScopedEnv env_;
};

// Runs each case through the whole mint job and compares the result, the requests sent, the log
// line, the stored record and the lock file.
TEST_F(SigninJobsTest, MintOutcomes) {
  struct Case {
    const char* name;
    std::string access;
    std::optional<json> ticket;   // route of /api/sso/ticket
    // None registers no route for the path; "session 404" uses this, and its request is still
    // counted.
    std::optional<json> session;  // route of /api/sso/client-session
    bool hold_lock;
    std::string word;  // empty: success
    int ticket_requests;
    int session_requests;
  };
  // The two counts show how far the job got: 0 and 0 when it stops at the blank check or the lock,
  // 1 and 0 when the ticket step fails, 1 and 1 once the ticket has been redeemed. The
  // 65-character id gives "no-vault" after 1 and 1, because the record is only built from the
  // session reply. U+3000 in the blank case checks that Unicode white space is trimmed as well.
  const Case cases[] = {
      {"written", "  access-token\t", ticket_route(200), session_route(200), false, "", 1, 1},
      {"blank access", " \t\r\n\u3000", ticket_route(200), session_route(200), false, "bad-token", 0, 0},
      {"empty access", "", ticket_route(200), session_route(200), false, "bad-token", 0, 0},
      {"ticket 401", "a", ticket_route(401), session_route(200), false, "refused", 1, 0},
      {"ticket 403", "a", ticket_route(403), session_route(200), false, "refused", 1, 0},
      {"session 403", "a", ticket_route(200), session_route(403), false, "refused", 1, 1},
      {"ticket 500", "a", ticket_route(500), session_route(200), false, "unavailable", 1, 0},
      {"session 404", "a", ticket_route(200), std::nullopt, false, "unavailable", 1, 1},
      {"short ticket", "a", ticket_route(200, {{"ticket", "fifteen-bytes.."}}), session_route(200), false,
       "bad-reply", 1, 0},
      {"empty user id", "a", ticket_route(200), session_route(200, ""), false, "bad-reply", 1, 1},
      {"65-char user id", "a", ticket_route(200), session_route(200, std::string(65, 'u')), false, "no-vault",
       1, 1},
      {"user id with a full stop", "a", ticket_route(200), session_route(200, "a.b"), false, "no-vault", 1,
       1},
      {"lock held elsewhere", "a", ticket_route(200), session_route(200), true, "busy", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Request counts are compared per case, so those of the previous case must not carry over, nor
    // its routes.
    testing::service().reset();
    if (c.ticket) testing::service().route(*c.ticket);
    if (c.session) testing::service().route(*c.session);
    // An older record is put in place first: a success must replace it and a failure must leave
    // its exact text.
    ASSERT_TRUE(signin::vault_store_record(signin::shared_vault_entry(), kOldRecord));
    std::optional<LockHolder> holder;
    if (c.hold_lock) {
      // The job gives up on the lock after the context's timeout of 3 s, so this case can take
      // that long.
      holder.emplace(dir());
      ASSERT_TRUE(holder->taken());
    }

    testing::CapturedStderr captured;
    const SigninJobResult result = signin_mint_blocking(dir(), c.access);
    const auto lines = captured.signin_lines();

    const auto tickets = testing::service().requests_for("/api/sso/ticket");
    const auto sessions = testing::service().requests_for("/api/sso/client-session");
    EXPECT_EQ(tickets.size(), static_cast<std::size_t>(c.ticket_requests));
    EXPECT_EQ(sessions.size(), static_cast<std::size_t>(c.session_requests));
    if (c.word.empty()) {
      ASSERT_TRUE(result);
      EXPECT_TRUE(*result);
      EXPECT_EQ(lines, std::vector<std::string>{"[pelko-signin] mint: shared record written"});
      // The token goes out as the page gave it, white space and all.
      EXPECT_EQ(signin::testing::header_of(tickets.at(0), "Authorization"), "Bearer " + c.access);
      // The ticket from the first reply must be the one redeemed in the second request.
      EXPECT_EQ(json::parse(sessions.at(0).at("body").get<std::string>()), json({{"ticket", kTicket}}));
      const auto stored = signin::parse_shared_record(testing::stored_record_text());
      ASSERT_TRUE(stored);
      EXPECT_EQ(stored->user_id, "user_1");
      EXPECT_EQ(stored->refresh_token, kRefresh);
      EXPECT_GT(stored->updated_at, 0);
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().word(), c.word);
      EXPECT_EQ(lines, std::vector<std::string>{"[pelko-signin] mint: " + c.word});
      // A failure leaves the record stored earlier as it was.
      EXPECT_EQ(testing::stored_record_text(), kOldRecord);
    }
    // The job's own lock is gone; a held one stays with its holder.
    EXPECT_EQ(std::filesystem::exists(dir() / "device.lock"), c.hold_lock);
    // Nothing secret reaches the log.
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find("access-token"), std::string::npos);
      EXPECT_EQ(line.find(kTicket), std::string::npos);
      EXPECT_EQ(line.find(kRefresh), std::string::npos);
    }
  }
}

// Adopt starts from a ticket, so it shares the redeem and store steps with mint but skips the
// ticket request. These cases start with an empty vault entry, and a failure must leave it empty.
TEST_F(SigninJobsTest, AdoptOutcomes) {
  struct Case {
    const char* name;
    std::string ticket;
    std::optional<json> session;
    bool hold_lock;
    std::string word;
    int session_requests;
  };
  // The first ticket is wrapped in white space: trimming is only used to decide whether it is
  // blank, so the service must receive " ticket-0123456789abcdef\n" unchanged.
  const Case cases[] = {
      {"written", " " + kTicket + "\n", session_route(200), false, "", 1},
      {"blank ticket", "\t \n", session_route(200), false, "bad-ticket", 0},
      {"refused", kTicket, session_route(401), false, "refused", 1},
      {"server error", kTicket, session_route(500), false, "unavailable", 1},
      {"65-char user id", kTicket, session_route(200, std::string(65, 'u')), false, "no-vault", 1},
      {"lock held elsewhere", kTicket, session_route(200), true, "busy", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::service().reset();
    if (c.session) testing::service().route(*c.session);
    ASSERT_TRUE(signin::vault_delete_record(signin::shared_vault_entry()));
    std::optional<LockHolder> holder;
    if (c.hold_lock) {
      holder.emplace(dir());
      ASSERT_TRUE(holder->taken());
    }
    testing::CapturedStderr captured;
    const SigninJobResult result = signin_adopt_blocking(dir(), c.ticket);
    const auto lines = captured.signin_lines();
    const auto sessions = testing::service().requests_for("/api/sso/client-session");
    EXPECT_EQ(sessions.size(), static_cast<std::size_t>(c.session_requests));
    // The page already holds a ticket, so asking the service for another would be wrong in any
    // case here.
    EXPECT_TRUE(testing::service().requests_for("/api/sso/ticket").empty());
    if (c.word.empty()) {
      ASSERT_TRUE(result);
      EXPECT_TRUE(*result);
      EXPECT_EQ(lines, std::vector<std::string>{"[pelko-signin] adopt: shared record written"});
      EXPECT_EQ(json::parse(sessions.at(0).at("body").get<std::string>()), json({{"ticket", c.ticket}}));
      const auto stored = signin::parse_shared_record(testing::stored_record_text());
      ASSERT_TRUE(stored);
      EXPECT_EQ(stored->refresh_token, kRefresh);
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().word(), c.word);
      EXPECT_EQ(lines, std::vector<std::string>{"[pelko-signin] adopt: " + c.word});
      // Empty text means that no record was stored.
      EXPECT_EQ(testing::stored_record_text(), "");
    }
  }
}

// A missing record is a success with the value false, while a lock held elsewhere is a failure;
// the optional in the table keeps the two apart.
TEST_F(SigninJobsTest, ForgetOutcomes) {
  struct Case {
    const char* name;
    bool record;
    bool hold_lock;
    std::string line;
    std::optional<bool> removed;  // none: failed with "busy"
  };
  const Case cases[] = {
      {"record removed", true, false, "forget: record removed", true},
      {"no record", false, false, "forget: no record", false},
      {"lock held elsewhere", true, true, "forget: busy", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::service().reset();
    testing::service().route({{"path", "/api/auth/logout"}, {"status", 204}});
    ASSERT_TRUE(signin::vault_delete_record(signin::shared_vault_entry()));
    if (c.record) {
      ASSERT_TRUE(signin::vault_store_record(signin::shared_vault_entry(), kOldRecord));
    }
    // Wipes the marker left by the previous case. The first two cases raise one, and the "busy"
    // case expects to read 0. It has to come before the LockHolder, whose lock lies in this
    // folder.
    std::filesystem::remove_all(dir());
    std::optional<LockHolder> holder;
    if (c.hold_lock) {
      holder.emplace(dir());
      ASSERT_TRUE(holder->taken());
    }
    testing::CapturedStderr captured;
    const SigninJobResult result = signin_forget_blocking(dir());
    // Comparing the whole list also proves that the job writes exactly one line, on failure too.
    EXPECT_EQ(captured.signin_lines(), std::vector<std::string>{"[pelko-signin] " + c.line});
    if (c.removed) {
      ASSERT_TRUE(result);
      EXPECT_EQ(*result, *c.removed);
      EXPECT_EQ(testing::stored_record_text(), "");
      // The marker is raised with or without a record.
      EXPECT_GT(signin::read_signed_out_at(dir()), 0);
      // The logout request is tied to the record: one request when there was a record to sign out,
      // none without it.
      EXPECT_EQ(testing::service().requests_for("/api/auth/logout").size(), c.record ? 1u : 0u);
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().word(), "busy");
      // Without the lock the job must change nothing: the record keeps its exact text and no
      // marker is raised, so other applications are not told of a sign-out that did not happen.
      EXPECT_EQ(testing::stored_record_text(), kOldRecord);
      EXPECT_EQ(signin::read_signed_out_at(dir()), 0);
    }
  }
}

}  // namespace
}  // namespace pelko
