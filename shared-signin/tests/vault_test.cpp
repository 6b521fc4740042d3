// The shared record in the real Secret Service, under the entry every
// application of the family uses (the test holds the ctest resource lock
// "pelko_shared_vault").
#include "signin/vault.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/secret_tool.hpp"

namespace signin {
namespace {

using testing::secret_tool_lookup;
using testing::secret_tool_search;
using testing::secret_tool_store;

const std::string kService = "ir.pelko.desktop.signin";
const std::string kToken = "0123456789abcdefXYZ-_.";

class VaultTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(vault_delete_record(entry)); }
  void TearDown() override { vault_delete_record(entry); }
  VaultEntry entry = shared_vault_entry();
};

TEST_F(VaultTest, TheEntryOtherApplicationsUse) {
  EXPECT_EQ(entry.service, kService);
  EXPECT_EQ(entry.user, "shared");
  EXPECT_EQ(vault_label(entry), "shared.ir.pelko.desktop.signin");
}

TEST_F(VaultTest, StoredRecordIsFoundByOtherProgramsAndReadBack) {
  const auto record = shared_record_new("user-1", kToken);
  ASSERT_TRUE(record);
  const std::string text = shared_record_to_json(*record);
  ASSERT_TRUE(vault_store_record(entry, text));

  EXPECT_EQ(secret_tool_lookup(kService), text);
  EXPECT_NE(secret_tool_search(kService).find("label = shared.ir.pelko.desktop.signin"), std::string::npos);
  auto loaded = vault_load_record(entry);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, record);

  // A second store replaces the first.
  const auto next = shared_record_new("user-2", kToken + "2");
  ASSERT_TRUE(vault_store_record(entry, shared_record_to_json(*next)));
  EXPECT_EQ(*vault_load_record(entry), next);
  EXPECT_EQ(secret_tool_lookup(kService), shared_record_to_json(*next));
}

TEST_F(VaultTest, RecordWrittenByAnotherProgramIsRead) {
  ASSERT_TRUE(secret_tool_store(kService, R"([1,"other-app",")" + kToken + R"(",5])"));
  auto loaded = vault_load_record(entry);
  ASSERT_TRUE(loaded) << loaded.error().text;
  ASSERT_TRUE(loaded->has_value());
  EXPECT_EQ((*loaded)->user_id, "other-app");
  EXPECT_EQ((*loaded)->updated_at, 5);
}

TEST_F(VaultTest, MalformedOrInvalidRecordReadsAsNoneAndStays) {
  const std::string texts[] = {
      "not json",
      R"({"v":2,"user_id":"u","refresh_token":")" + kToken + R"("})",
      R"({"v":1,"user_id":"u","refresh_token":")" + kToken + R"("} trailing)",
  };
  for (const std::string& text : texts) {
    ASSERT_TRUE(secret_tool_store(kService, text));
    auto loaded = vault_load_record(entry);
    ASSERT_TRUE(loaded) << text;
    EXPECT_FALSE(loaded->has_value()) << text;
    EXPECT_EQ(secret_tool_lookup(kService), text) << "reading must not delete it";
  }
}

TEST_F(VaultTest, DeleteRemovesTheRecordAndSucceedsWhenNoneIsThere) {
  ASSERT_TRUE(vault_store_record(entry, shared_record_to_json(*shared_record_new("u", kToken))));
  ASSERT_TRUE(vault_delete_record(entry));
  EXPECT_EQ(secret_tool_lookup(kService), "");
  auto loaded = vault_load_record(entry);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->has_value());
  EXPECT_TRUE(vault_delete_record(entry));
}

// A record text of exactly `units` UTF-16 code units: `astral` characters
// (two units each) in a key readers skip, then white space.
std::string record_text_of(int astral, std::size_t units) {
  std::string text = R"({"v":1,"user_id":"u","refresh_token":")" + kToken + R"(","x":")";
  for (int i = 0; i < astral; ++i) text += "\xF0\x9F\x98\x80";
  text += "\"}";
  const std::size_t used = text.size() - 2 * static_cast<std::size_t>(astral);  // 4 bytes, 2 units each
  return text + std::string(units - used, ' ');
}

TEST_F(VaultTest, TextsBeyondTheStoreLimitOrThatLoadsRefuseAreRefused) {
  const std::string record = shared_record_to_json(*shared_record_new("u", kToken));
  struct Case {
    std::string name;
    std::string text;
    bool stored;
  } cases[] = {
      {"1280 units", record_text_of(0, 1280), true},
      {"1281 units", record_text_of(0, 1281), false},
      // 2400 bytes, but 1200 units for the astral characters.
      {"600 astral characters in 1280 units", record_text_of(600, 1280), true},
      {"600 astral characters in 1281 units", record_text_of(600, 1281), false},
      {"not UTF-8", "\xff\xfe", false},
      // A valid record whose user id and token hold 1214 bytes fits; 1215
      // pass validation but cannot be stored.
      {"record of 1214",
       shared_record_to_json({1, std::string(64, 'u'), std::string(1150, 't'), 1700000000000}), true},
      {"record of 1215",
       shared_record_to_json({1, std::string(64, 'u'), std::string(1151, 't'), 1700000000000}), false},
      // Stored, these would read as no record, and every sign-out after
      // them would fail.
      {"a NUL byte after the record", record + std::string("\0garbage", 8), false},
      {"not a record", "hello", false},
      {"an invalid record", R"({"v":2,"user_id":"u","refresh_token":")" + kToken + R"("})", false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(vault_delete_record(entry));
    const VaultStatus status = vault_store_record(entry, c.text);
    EXPECT_EQ(status.ok(), c.stored) << c.name;
    EXPECT_TRUE(secret_tool_lookup(kService) == (c.stored ? c.text : "")) << c.name;
  }
}

}  // namespace
}  // namespace signin
