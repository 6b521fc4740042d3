/*
 * Checks where the sign-in folder lies and on what terms it is used. The environment gives the
 * path, and unless the folder is named outright, its name carries a hash of the home folder.
 * Inside the shared temporary folder it must be a real directory of the current user and is closed
 * to others; elsewhere, missing parents are created and a link is accepted. The marker and lock
 * functions run on the same folders to show that they reach the same verdict.
 */
#include "signin/signin_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "signin/device_lock.hpp"
#include "signin/signed_out_marker.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"

namespace signin {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// 64-bit FNV-1a, written out in full to check the 32-bit shortcut.
std::uint64_t fnv1a64(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // The bytes must be unsigned: a negative char such as 0xd9 would be sign-extended and flip the
  // upper bits of the hash as well.
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

// Keeps leading zeros, so the result has eight digits for every hash.
std::string hex8(std::uint32_t h) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(h));
  return buf;
}

// The expected value is the lower half of the 64-bit hash, which is not the same as the separate
// 32-bit FNV-1a. The half can be computed alone because carries in a multiplication only move
// upwards.
TEST(SigninDirHash, LowHalfOf64BitFnv1a) {
  struct Case {
    std::string bytes;
    std::uint32_t hash;
  } cases[] = {
      {"", 0x84222325u},        // nothing hashed
      {"a", 0x8601ec8cu},       // published 64-bit vector af63dc4c8601ec8c
      {"foobar", 0xf73967e8u},  // published 64-bit vector 85944171f73967e8
  };
  for (const Case& c : cases) EXPECT_EQ(signin_dir_hash(c.bytes), c.hash) << c.bytes;
  for (const std::string s :
       {"/home/user", "/root", "/home/\xd9\x85\xd8\xb1\xdb\x8c\xd9\x85", "C:\\Users\\x"}) {
    EXPECT_EQ(signin_dir_hash(s), static_cast<std::uint32_t>(fnv1a64(s))) << s;
  }
}

// PELKO_SIGNIN_DIR is taken as it is; otherwise the parent is XDG_RUNTIME_DIR, then TMPDIR, then
// /tmp, and an empty variable counts as unset at each step. HOME only feeds the hash: if it is
// unset, empty or not valid Unicode, nothing is hashed and the name ends in 84222325.
TEST(SigninDir, FromTheEnvironment) {
  using Var = std::optional<std::string>;
  const Var unset;
  const std::string home_hash = hex8(static_cast<std::uint32_t>(fnv1a64("/home/user")));
  struct Case {
    Var signin_dir, runtime, tmpdir, home;
    std::string expected;
  } cases[] = {
      {"/x/signin", "/run/user/1", "/t", "/home/user", "/x/signin"},
      {"relative dir", unset, unset, unset, "relative dir"},
      {"", "/run/user/1", unset, "/home/user", "/run/user/1/pelko-signin-" + home_hash},
      {unset, "/run/user/1", "/t", unset, "/run/user/1/pelko-signin-84222325"},
      {unset, "", "/t", unset, "/t/pelko-signin-84222325"},
      {unset, unset, unset, unset, "/tmp/pelko-signin-84222325"},
      {unset, unset, "", "/home/user", "/tmp/pelko-signin-" + home_hash},
      {unset, unset, unset, "", "/tmp/pelko-signin-84222325"},
      {unset, unset, unset, "/home/\xff\xfe", "/tmp/pelko-signin-84222325"},  // not valid Unicode
      {unset, "/run/\xff", unset, unset, "/run/\xff/pelko-signin-84222325"},  // taken as it is
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    // An optional without a value stands for an unset variable, which is a different input from an
    // empty string even though both lead to the same result.
    env.set("PELKO_SIGNIN_DIR", c.signin_dir);
    env.set("XDG_RUNTIME_DIR", c.runtime);
    env.set("TMPDIR", c.tmpdir);
    env.set("HOME", c.home);
    EXPECT_EQ(signin_dir().string(), c.expected);
  }
}

// A folder in the shared temporary folder, as the fallback makes it; the
// test's own folder stands in for /tmp.
class SharedTempDirTest : public ::testing::Test {
 protected:
  void SetUp() override { env.set("TMPDIR", base.path().string()); }
  TempDir base;
  ScopedEnv env;
  // Initialised from base, which therefore has to be declared before it.
  std::filesystem::path dir = base.path() / "pelko-signin-84222325";
};

TEST_F(SharedTempDirTest, CreatedOwnerOnly) {
  ASSERT_TRUE(in_shared_temp_dir(dir));
  ASSERT_EQ(prepare_signin_dir(dir), "");
  struct stat st {};
  // lstat does not follow links, so a link in place of the folder would not pass for it.
  ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  // An existing folder of ours that others may write into is closed.
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  ASSERT_EQ(prepare_signin_dir(dir), "");
  ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// prepare_signin_dir returns an error text, empty on success. The lock must refuse the same
// folders and report an io failure, so that a planted folder is not mistaken for a lock held by
// someone else.
TEST_F(SharedTempDirTest, PlantedFolderIsRefusedAsALockFailure) {
  const auto target = base.path() / "elsewhere";
  std::filesystem::create_directory(target);
  struct Plant {
    std::string name;
    void (*make)(const std::filesystem::path& dir, const std::filesystem::path& target);
    bool needs_root;
  } plants[] = {
      {"symbolic link", [](auto& d, auto& t) { std::filesystem::create_directory_symlink(t, d); }, false},
      {"dangling link", [](auto& d, auto&) { std::filesystem::create_symlink("/nonexistent/x", d); }, false},
      {"plain file", [](auto& d, auto&) { std::ofstream(d) << "x"; }, false},
      {"another user's folder",
       [](auto& d, auto&) {
         std::filesystem::create_directory(d);
         ASSERT_EQ(::chown(d.c_str(), 65534, 65534), 0);
       },
       true},
  };
  for (const Plant& p : plants) {
    if (p.needs_root && ::geteuid() != 0) continue;  // only root can give a folder away
    std::error_code ec;
    // Clears what the previous round planted. For a link this removes the link itself and leaves
    // target in place.
    std::filesystem::remove_all(dir, ec);
    p.make(dir, target);
    EXPECT_NE(prepare_signin_dir(dir), "") << p.name;
    auto lock = acquire_device_lock(dir, std::chrono::milliseconds(0));
    ASSERT_FALSE(lock) << p.name;
    EXPECT_EQ(lock.error().kind, LockFailure::Kind::io) << p.name;
    // For the symbolic link, following it would have created the lock file in target.
    EXPECT_FALSE(std::filesystem::exists(target / "device.lock")) << p.name;
  }
}

// Every reader and writer judges the folder alike: what the start-up step
// reads is what the watch and the lock see later.
TEST_F(SharedTempDirTest, FirstReadAndLockJudgeTheFolderAlike) {
  std::filesystem::create_directory(dir);
  std::ofstream(dir / "signed-out-at") << "42\n";
  // Made by another application of this user under umask 002.
  ASSERT_EQ(::chmod(dir.c_str(), 0775), 0);
  EXPECT_EQ(read_signed_out_at(dir), 42) << "a folder of this user";
  struct stat st {};
  ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
  // The mode was 0775, so reading the marker has itself tightened the folder, just as
  // prepare_signin_dir does.
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "closed before the read";
  ASSERT_TRUE(acquire_device_lock(dir, std::chrono::milliseconds(0)));
  EXPECT_EQ(read_signed_out_at(dir), 42);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    // Root could still read the 42 in the file, so the 0 comes from the check of the owner and not
    // from a denied access.
    EXPECT_EQ(read_signed_out_at(dir), 0) << "another user's folder";
    EXPECT_FALSE(acquire_device_lock(dir, std::chrono::milliseconds(0))) << "another user's folder";
    // Read once more because the failed lock attempt must not have changed the verdict on the
    // folder.
    EXPECT_EQ(read_signed_out_at(dir), 0) << "still another user's folder";
  }
}

TEST(SigninDirElsewhere, CreatedWithItsParents) {
  TempDir base;
  ScopedEnv env;
  // The test's own folder may lie in the real temporary folder and would then fall under the
  // strict rules, so TMPDIR is pointed elsewhere.
  env.set("TMPDIR", "/nonexistent-tmp");
  const auto dir = base.path() / "a" / "b" / "signin";
  EXPECT_FALSE(in_shared_temp_dir(dir));
  EXPECT_EQ(prepare_signin_dir(dir), "");
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  // Outside the temporary folder a link is the user's own choice.
  const auto link = base.path() / "link";
  std::filesystem::create_directory_symlink(dir, link);
  // The same kind of link is refused inside the shared temporary folder.
  EXPECT_EQ(prepare_signin_dir(link), "");
}

}  // namespace
}  // namespace signin
