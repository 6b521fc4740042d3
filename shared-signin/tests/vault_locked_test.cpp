// The shared record in a locked login keyring (run by
// support/with_private_keyring.sh, on a keyring of this test's own). The
// load, the store and the delete must answer at once that the keyring is
// locked: none of them may raise the unlock prompt, since the callers run on
// the main thread or hold the device lock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "signin/vault.hpp"
#include "support/child_process.hpp"
#include "support/secret_tool.hpp"

namespace signin {
namespace {

using namespace std::chrono_literals;

const std::string kService = "ir.pelko.desktop.signin";
const std::string kRecord =
    R"({"v":1,"user_id":"old-user","refresh_token":"old-refresh-0123456789","updated_at":5})";

bool lock_login_keyring() {
  return testing::run_child(
             {{"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
               "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock",
               "['/org/freedesktop/secrets/collection/login']"}})
             .exit_code == 0;
}

TEST(LockedKeyring, LoadStoreAndDeleteAnswerLockedWithoutAPrompt) {
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
  ASSERT_TRUE(testing::secret_tool_store(kService, kRecord));
  const VaultEntry entry = shared_vault_entry();
  ASSERT_TRUE(vault_load_record(entry));
  ASSERT_TRUE(lock_login_keyring());

  const std::string next = shared_record_to_json(*shared_record_new("new-user", "new-refresh-0123456789"));
  const auto start = std::chrono::steady_clock::now();
  const auto loaded = vault_load_record(entry);
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().locked) << loaded.error().text;
  const VaultStatus stored = vault_store_record(entry, next);
  ASSERT_FALSE(stored);
  EXPECT_TRUE(stored.failure->locked) << stored.failure->text;
  const VaultStatus deleted = vault_delete_record(entry);
  EXPECT_FALSE(deleted);
  // An unlock prompt would wait for a person; nobody answers it here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
}  // namespace signin
