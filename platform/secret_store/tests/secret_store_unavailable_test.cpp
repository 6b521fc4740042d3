// Runs with a session bus address that leads nowhere (see CMakeLists.txt).
#include <gtest/gtest.h>

#include "platform/secret_store/secret_store.hpp"

namespace platform::secret_store {
namespace {

TEST(SecretStoreUnavailable, EveryOperationFailsWithAMessage) {
  auto store = system_secret_store();
  const Lookup found = store->lookup("ir.pelko.test.unavailable", "shared");
  EXPECT_EQ(found.kind, Lookup::Kind::failed);
  EXPECT_FALSE(found.text.empty());
  const Outcome stored = store->store("ir.pelko.test.unavailable", "shared", "label", "secret");
  EXPECT_FALSE(stored);
  EXPECT_FALSE(stored.error.empty());
  EXPECT_FALSE(store->remove("ir.pelko.test.unavailable", "shared"));
}

}  // namespace
}  // namespace platform::secret_store
