// Sign-out everywhere with the real Secret Service (an entry of this test
// process's own), a real sign-in folder and the local HTTPS test service.
#include "signin/sign_out.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "signin/clock.hpp"
#include "signin/signed_out_marker.hpp"
#include "signin/signin_dir.hpp"
#include "support/deadline.hpp"
#include "support/secret_tool.hpp"
#include "support/temp_dir.hpp"
#include "support/test_service.hpp"

namespace signin {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using platform::secret_store::Lookup;
using platform::secret_store::Outcome;
using platform::secret_store::SecretStore;
using platform::secret_store::Unlock;
using testing::TempDir;
using testing::TestService;

// Created on first use and shared by the tests of this process, so requests noted in one test
// would show up in the next without the reset in SetUp. It is never deleted, so no destructor runs
// at exit, when other statics may already be gone.
TestService& service() {
  static TestService* s = new TestService();
  return *s;
}

// The system's store, with one operation made to fail: the failures the
// real store cannot be made to give on demand. It notes whether the device
// lock was held in `dir` while an unlock ran (an unlock may wait for the
// user, and no application may wait for the lock meanwhile).
class FailingStore final : public SecretStore {
 public:
  // lookup and remove break one operation each and pass the others on to the real store.
  // stays_locked makes lookup, remove and unlock all answer that the keyring is locked. store()
  // goes through in each case.
  enum class Fail { none, lookup, remove, stays_locked };
  // Pass the sign-in folder if unlocks_under_the_lock is to mean anything: with the empty default,
  // unlock() looks for a device.lock in the working directory.
  explicit FailingStore(Fail fail, std::filesystem::path dir = {})
      : real_(platform::secret_store::system_secret_store()), fail_(fail), dir_(std::move(dir)) {}
  Lookup lookup(std::string_view service, std::string_view user) override {
    if (fail_ == Fail::lookup) return {Lookup::Kind::failed, "the store is locked"};
    if (fail_ == Fail::stays_locked) return {Lookup::Kind::locked, "locked"};
    return real_->lookup(service, user);
  }
  Outcome store(std::string_view service, std::string_view user, std::string_view label,
                std::string_view secret) override {
    return real_->store(service, user, label, secret);
  }
  Outcome remove(std::string_view service, std::string_view user) override {
    if (fail_ == Fail::remove) return {"the store refused the delete"};
    if (fail_ == Fail::stays_locked) return {"locked", true};
    return real_->remove(service, user);
  }
  Unlock unlock(std::string_view service, std::string_view user) override {
    // Counted before the outcome is chosen, so a refused unlock is included.
    ++unlocks;
    // The file stands for the lock: it is there while the lock is held and gone after the release.
    // It has to be looked at during the call, since nothing is left to see afterwards.
    if (std::filesystem::exists(dir_ / "device.lock")) ++unlocks_under_the_lock;
    if (fail_ == Fail::stays_locked) return Unlock::locked;
    return real_->unlock(service, user);
  }
  int unlocks = 0;
  int unlocks_under_the_lock = 0;

 private:
  std::shared_ptr<SecretStore> real_;
  Fail fail_;
  std::filesystem::path dir_;
};

// Long enough and made of permitted characters, so shared_record_new returns a record, which
// store_record() dereferences without a check.
const std::string kToken = "refresh-token-0123456789";

// Gives each test a temporary folder, a reset test service with a logout route, and an empty vault
// entry, gathered in context for the test to adjust before it signs out. The vault entry lives
// outside the temporary folder, so it is deleted explicitly both before and after each test.
class SignOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // half-built context.
    ASSERT_TRUE(service().running());
    service().reset();
    service().route({{"path", "/api/auth/logout"}, {"status", 200}, {"json", json::object()}});
    // The process id keeps test runs that go on at the same time apart, and the name differs from
    // the entry that build_signin_context() uses.
    context.vault = VaultEntry{"ir.pelko.test.sign-out." + std::to_string(::getpid()), "shared",
                               platform::secret_store::system_secret_store()};
    // Does not exist yet, so the sign-out has to create it. Tests that plant files there create it
    // first.
    context.dir = folder.path() / "signin";
    context.lock_timeout = 3s;
    context.http = signin_http_client(service().client_options());
    // Usually there is no entry to delete, and that must count as success too.
    ASSERT_TRUE(vault_delete_record(context.vault));
  }
  void TearDown() override { vault_delete_record(context.vault); }

  void store_record() {
    ASSERT_TRUE(
        vault_store_record(context.vault, shared_record_to_json(*shared_record_new("user-1", kToken))));
  }
  // Looks the entry up through a separate helper instead of the vault functions that the sign-out
  // itself uses. An empty answer counts as no record.
  bool record_exists() { return !testing::secret_tool_lookup(context.vault.service).empty(); }
  bool marker_exists() { return std::filesystem::exists(context.dir / "signed-out-at"); }

  TempDir folder;
  SigninContext context;
};

TEST_F(SignOutTest, RevokesDeletesAndRaisesTheMarker) {
  store_record();
  const auto before = now_unix_millis();
  const auto result = sign_out_everywhere(context);
  ASSERT_TRUE(result);
  // The result has two layers: success says that the sign-out went through, and the value inside
  // says whether a record was found.
  EXPECT_TRUE(*result);
  EXPECT_FALSE(record_exists());
  EXPECT_GE(read_signed_out_at(context.dir), before);
  EXPECT_LE(read_signed_out_at(context.dir), now_unix_millis());
  EXPECT_FALSE(std::filesystem::exists(context.dir / "device.lock")) << "the lock is released";

  const json logouts = service().requests_for("/api/auth/logout");
  ASSERT_EQ(logouts.size(), 1u);
  // Compared as raw text, so key order and spacing count. The token must come from the vault
  // entry, so the entry has to be read before it is deleted.
  EXPECT_EQ(logouts[0]["body"], R"({"everywhere":true,"refreshToken":")" + kToken + R"("})");
}

TEST_F(SignOutTest, WithoutARecordTheMarkerIsStillRaisedAndNothingIsSent) {
  const auto result = sign_out_everywhere(context);
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
  EXPECT_GT(read_signed_out_at(context.dir), 0);
  EXPECT_TRUE(service().requests().empty());
}

// The new value is the clock or the old marker plus one, whichever is higher. With a marker an
// hour ahead, at now + 3600000, it must be exactly now + 3600001. A damaged marker reads as 0, so
// the clock wins, and at INT64_MAX the value stays where it is instead of wrapping round.
TEST_F(SignOutTest, TheMarkerRisesStrictlyWhateverTheClock) {
  const std::int64_t now = now_unix_millis();
  struct Case {
    std::string name;
    std::string marker;  // before the sign-out
    // Both bounds are inclusive. Where the clock decides, the ten minutes of room allow for a slow
    // run, since now is read once for all rows.
    std::int64_t lowest, highest;
  } cases[] = {
      {"clock far ahead of the marker", "1000\n", now, now + 600'000},
      {"marker ahead of the clock", std::to_string(now + 3'600'000) + "\n", now + 3'600'001, now + 3'600'001},
      {"marker damaged", "12ab", now, now + 600'000},
      {"marker at the top", "9223372036854775807\n", INT64_MAX, INT64_MAX},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(context.dir);
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the sign-out reads it.
    std::ofstream(context.dir / "signed-out-at") << c.marker;
    ASSERT_TRUE(sign_out_everywhere(context)) << c.name;
    const std::int64_t value = read_signed_out_at(context.dir);
    EXPECT_GE(value, c.lowest) << c.name;
    EXPECT_LE(value, c.highest) << c.name;
  }
  // Back-to-back sign-outs, within one millisecond or not, still rise.
  std::filesystem::remove(context.dir / "signed-out-at");
  ASSERT_TRUE(sign_out_everywhere(context));
  const std::int64_t first = read_signed_out_at(context.dir);
  // If both calls fall in the same millisecond, the clock gives the same number again, and only
  // adding one to the old marker makes it rise.
  ASSERT_TRUE(sign_out_everywhere(context));
  EXPECT_GT(read_signed_out_at(context.dir), first);
}

TEST_F(SignOutTest, LiveLockGivesBusyAndChangesNothing) {
  store_record();
  std::filesystem::create_directories(context.dir);
  // Freshly written, so its age makes it a live lock. The content plays no part: the stale lock in
  // the next test holds the same text.
  std::ofstream(context.dir / "device.lock") << "1\n";
  std::ofstream(context.dir / "signed-out-at") << "77\n";
  // The wait is bound to run out here, so it is cut from the fixture's three seconds.
  context.lock_timeout = 300ms;
  const auto result = sign_out_everywhere(context);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), SigninError::busy());
  EXPECT_TRUE(record_exists());
  // The lock is taken before the logout is sent, the record deleted or the marker raised, so a
  // busy answer leaves everything as it was and the sign-out can be tried again.
  EXPECT_EQ(read_signed_out_at(context.dir), 77);
  EXPECT_TRUE(service().requests().empty());
  // The lock belongs to someone else, and giving up must not remove it.
  EXPECT_TRUE(std::filesystem::exists(context.dir / "device.lock"));
}

TEST_F(SignOutTest, StaleLockIsTakenOverAndTheSignOutGoesAhead) {
  store_record();
  std::filesystem::create_directories(context.dir);
  const auto lock = context.dir / "device.lock";
  std::ofstream(lock) << "1\n";
  // Age is judged by the modification time. The file clock is used because last_write_time takes
  // time points of that clock.
  const auto old = std::filesystem::file_time_type::clock::now() - 25s;
  std::filesystem::last_write_time(lock, old);
  const auto result = sign_out_everywhere(context);
  ASSERT_TRUE(result);
  EXPECT_TRUE(*result);
  EXPECT_FALSE(record_exists());
}

// Shows the order of steps by how far each failure lets them get: read the record, send the
// logout, delete the record, raise the marker. A failed read leaves 0 logouts and a failed delete
// leaves 1, and in both cases the marker keeps its 55.
TEST_F(SignOutTest, StoreFailuresGiveNoVaultAndLeaveRecordAndMarker) {
  struct Case {
    std::string name;
    FailingStore::Fail fail;
    std::size_t logouts;
  } cases[] = {
      {"the read fails", FailingStore::Fail::lookup, 0},
      {"the delete fails after the logout was sent", FailingStore::Fail::remove, 1},
  };
  for (const Case& c : cases) {
    service().reset();
    store_record();
    std::filesystem::create_directories(context.dir);
    std::ofstream(context.dir / "signed-out-at") << "55\n";
    // A copy, because store_record() and TearDown work on context and need the real store.
    SigninContext failing = context;
    failing.vault.store = std::make_shared<FailingStore>(c.fail);
    const auto result = sign_out_everywhere(failing);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), SigninError::no_vault()) << c.name;
    EXPECT_TRUE(record_exists()) << c.name;
    EXPECT_EQ(read_signed_out_at(context.dir), 55) << c.name;
    EXPECT_EQ(service().requests_for("/api/auth/logout").size(), c.logouts) << c.name;
    EXPECT_FALSE(std::filesystem::exists(context.dir / "device.lock")) << c.name;
  }
}

TEST_F(SignOutTest, KeyringIsUnlockedBeforeTheDeviceLockIsTaken) {
  struct Case {
    std::string name;
    FailingStore::Fail fail;
    bool signed_out;
  } cases[] = {
      {"the unlock succeeds", FailingStore::Fail::none, true},
      {"the keyring stays locked", FailingStore::Fail::stays_locked, false},
  };
  for (const Case& c : cases) {
    service().reset();
    store_record();
    SigninContext watched = context;
    // Kept under its concrete type as well, since the counters cannot be reached through
    // SecretStore.
    auto store = std::make_shared<FailingStore>(c.fail, context.dir);
    watched.vault.store = store;
    const auto result = sign_out_everywhere(watched);
    EXPECT_EQ(result.ok(), c.signed_out) << c.name;
    if (!result) {
      EXPECT_EQ(result.error(), SigninError::no_vault()) << c.name;
    }
    EXPECT_EQ(store->unlocks, 1) << c.name;
    EXPECT_EQ(store->unlocks_under_the_lock, 0) << c.name;
    // Record and marker change together: either the record is gone and the marker is there, or the
    // record remains and no marker appears.
    EXPECT_EQ(record_exists(), !c.signed_out) << c.name;
    EXPECT_EQ(marker_exists(), c.signed_out) << c.name;
    EXPECT_FALSE(std::filesystem::exists(context.dir / "device.lock")) << c.name;
    // Without this, the marker raised in the first round would still be there in the second, which
    // expects none.
    std::filesystem::remove_all(context.dir);
  }
}

TEST_F(SignOutTest, MarkerThatIsNoFileDoesNotHoldTheSignOut) {
  store_record();
  std::filesystem::create_directories(context.dir);
  // An ordinary open of a FIFO waits until the other end is opened. Here that would hang the
  // sign-out, so the call below runs against a time limit.
  ASSERT_EQ(::mkfifo((context.dir / "signed-out-at").c_str(), 0600), 0);
  bool done = false;
  EXPECT_TRUE(testing::returns_within(10s, [&] { done = sign_out_everywhere(context).ok(); }));
  // The sign-out counts as done although write_signed_out_at refuses to write to a FIFO.
  EXPECT_TRUE(done);
  EXPECT_FALSE(record_exists());
  EXPECT_FALSE(std::filesystem::exists(context.dir / "device.lock")) << "the lock is released";
}

TEST_F(SignOutTest, UnreachableServiceDoesNotStopTheSignOut) {
  store_record();
  HttpClientOptions nowhere;
  // Sends connections meant for the service to port 1 of this machine, where normally nothing
  // listens, so the logout cannot be delivered.
  nowhere.connect_to = {"app.pelko.ir:443:127.0.0.1:1"};
  context.http = signin_http_client(nowhere);
  const auto result = sign_out_everywhere(context);
  ASSERT_TRUE(result);
  // Still true: the value tells that a record was found, not that the service received the logout.
  EXPECT_TRUE(*result);
  EXPECT_FALSE(record_exists());
  EXPECT_GT(read_signed_out_at(context.dir), 0);
}

TEST(SigninError, WordsAndNetErrors) {
  EXPECT_EQ(SigninError::busy().word(), "busy");
  EXPECT_EQ(SigninError::refused().word(), "refused");
  EXPECT_EQ(SigninError::no_vault().word(), "no-vault");
  EXPECT_EQ(SigninError::message("bad-token").word(), "bad-token");
  // A refusal has an error of its own, while the other two kinds become messages whose text is
  // also their word.
  EXPECT_EQ(SigninError::from(NetErrorKind::Refused), SigninError::refused());
  EXPECT_EQ(SigninError::from(NetErrorKind::Unavailable), SigninError::message("unavailable"));
  EXPECT_EQ(SigninError::from(NetErrorKind::BadReply), SigninError::message("bad-reply"));
}

TEST(BuildSigninContext, SharedEntryFolderAndThreeSeconds) {
  const SigninContext c = build_signin_context();
  EXPECT_EQ(c.vault.service, "ir.pelko.desktop.signin");
  EXPECT_EQ(c.vault.user, "shared");
  EXPECT_EQ(c.dir, signin_dir());
  EXPECT_EQ(c.lock_timeout, 3s);
  ASSERT_TRUE(c.http);
  EXPECT_EQ(c.http->limits().user_agent, "PelkoDesktop-Signin/0.1.0");
}

}  // namespace
}  // namespace signin
