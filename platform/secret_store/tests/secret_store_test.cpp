#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/secret_store/secret_store.hpp"

namespace platform::secret_store {
namespace {

// Runs a shell command line (fixed text of this test), feeding `input`, and
// returns what it printed and its exit status.
struct Ran {
  std::string output;
  int status;
};
Ran run(const std::string& command, const std::string& input = {}) {
  std::string out;
  if (!input.empty()) {
    FILE* p = ::popen(command.c_str(), "w");
    if (!p) return {"", -1};
    std::fwrite(input.data(), 1, input.size(), p);
    return {"", ::pclose(p)};
  }
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return {"", -1};
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  return {out, ::pclose(p)};
}

// A service name of its own per test process, so that parallel test runs
// never share a credential.
std::string test_service(const char* name) {
  return std::string("ir.pelko.test.secret-store.") + name + "." + std::to_string(::getpid());
}

std::string attrs(const std::string& service) { return "service " + service + " username shared"; }

std::size_t count_items(const std::string& service) {
  const Ran r = run("secret-tool search --all " + attrs(service) + " 2>&1");
  std::size_t n = 0;
  for (std::size_t at = 0; (at = r.output.find("\nlabel = ", at)) != std::string::npos; ++at) ++n;
  if (r.output.rfind("label = ", 0) == 0) ++n;
  return n;
}

TEST(SecretStore, StoreLookupRemoveRoundTripSeenByOtherPrograms) {
  auto store = system_secret_store();
  const std::string service = test_service("roundtrip");
  ASSERT_TRUE(store->remove(service, "shared")) << "cleaning up";

  const struct {
    std::string secret;
  } cases[] = {{R"({"v":1,"user_id":"u1"})"},
               {"second value replaces the first"},
               {"\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85"}};
  for (const auto& c : cases) {
    const Outcome stored = store->store(service, "shared", "shared." + service, c.secret);
    ASSERT_TRUE(stored) << stored.error;
    const Lookup found = store->lookup(service, "shared");
    EXPECT_EQ(found.kind, Lookup::Kind::found) << found.text;
    EXPECT_EQ(found.text, c.secret);
    // secret-tool prints the secret without a line feed.
    EXPECT_EQ(run("secret-tool lookup " + attrs(service)).output, c.secret);
    EXPECT_EQ(count_items(service), 1u);
  }
  const Ran listed = run("secret-tool search --all " + attrs(service) + " 2>&1");
  EXPECT_NE(listed.output.find("label = shared." + service), std::string::npos) << listed.output;

  ASSERT_TRUE(store->remove(service, "shared"));
  EXPECT_EQ(store->lookup(service, "shared").kind, Lookup::Kind::missing);
  EXPECT_EQ(count_items(service), 0u);
  // Removing what is not there succeeds.
  EXPECT_TRUE(store->remove(service, "shared"));
}

TEST(SecretStore, ItemsWrittenByOtherProgramsAreReadReplacedAndRemoved) {
  auto store = system_secret_store();
  const std::string service = test_service("foreign");
  ASSERT_TRUE(store->remove(service, "shared"));

  ASSERT_EQ(run("secret-tool store --label=foreign " + attrs(service), "written elsewhere").status, 0);
  const Lookup found = store->lookup(service, "shared");
  EXPECT_EQ(found.kind, Lookup::Kind::found) << found.text;
  EXPECT_EQ(found.text, "written elsewhere");
  // Another user name is another credential.
  EXPECT_EQ(store->lookup(service, "other").kind, Lookup::Kind::missing);

  // A program that adds attributes of its own makes a second item of the
  // same credential; a store leaves exactly one, holding the new secret.
  const std::string extra = " application other-app";
  ASSERT_EQ(run("secret-tool store --label=foreign " + attrs(service) + extra, "written by another").status,
            0);
  EXPECT_EQ(count_items(service), 2u);
  ASSERT_TRUE(store->store(service, "shared", "label", "written here"));
  EXPECT_EQ(count_items(service), 1u);
  EXPECT_EQ(store->lookup(service, "shared").text, "written here");
  EXPECT_EQ(run("secret-tool lookup " + attrs(service)).output, "written here");

  // Removal takes every item of the credential, whoever wrote it.
  ASSERT_EQ(run("secret-tool store --label=foreign " + attrs(service) + extra, "again").status, 0);
  EXPECT_EQ(count_items(service), 2u);
  ASSERT_TRUE(store->remove(service, "shared"));
  EXPECT_EQ(count_items(service), 0u);
  EXPECT_EQ(store->lookup(service, "shared").kind, Lookup::Kind::missing);
}

TEST(SecretStore, CopyOfTheSameAttributesInAnotherCollectionIsReplacedToo) {
  auto store = system_secret_store();
  const std::string service = test_service("collections");
  ASSERT_TRUE(store->remove(service, "shared"));
  // The very attributes this store writes, in gnome-keyring's session
  // collection: a replace in the default collection does not reach it.
  const std::string same = attrs(service) + " xdg:schema ir.pelko.desktop.signin";
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(run("secret-tool store --collection=session --label=old " + same, "old secret").status, 0);
    ASSERT_EQ(count_items(service), round == 0 ? 1u : 2u);
    ASSERT_TRUE(store->store(service, "shared", "label", "new secret " + std::to_string(round)));
    EXPECT_EQ(count_items(service), 1u) << round;
    EXPECT_EQ(store->lookup(service, "shared").text, "new secret " + std::to_string(round)) << round;
  }
  EXPECT_TRUE(store->remove(service, "shared"));
}

TEST(SecretStore, SecretThatIsNotTextIsAFailureNotAMissingItem) {
  auto store = system_secret_store();
  const std::string service = test_service("binary");
  ASSERT_TRUE(store->remove(service, "shared"));
  ASSERT_EQ(run("secret-tool store --label=binary " + attrs(service), "\xff\xfe not utf-8").status, 0);
  const Lookup found = store->lookup(service, "shared");
  EXPECT_EQ(found.kind, Lookup::Kind::failed);
  EXPECT_FALSE(found.text.empty());
  EXPECT_TRUE(store->remove(service, "shared"));
}

}  // namespace
}  // namespace platform::secret_store
