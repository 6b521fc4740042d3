/*
 * Runs the verifier against signatures made by the real gpg. The signers are generated once for
 * the whole suite and shared, while each test gets a fresh folder with a small file to sign. The
 * main test is a table whose cases prepare a signature, and sometimes change the file afterwards,
 * then name the key material and fingerprint to check with. The last test watches the temporary
 * folder to see that the verifier's own gpg home is gone after a check.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/openpgp/verify.hpp"
#include "test_keys.hpp"

namespace platform::openpgp {
namespace {

using testing::TestSigner;
namespace fs = std::filesystem;

// Binary mode keeps the line endings as given; several cases depend on the exact "\n" or "\r\n".
void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened gives an empty string, which is how the case without a signature
// file reaches the verifier.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The check of the file `file` against the signature file `sig` (missing:
// no signature bytes at all).
Status verify_files(const std::string& file, const std::string& sig, std::string_view keys,
                    std::string_view fingerprint) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << file;
  const Status status = verify_detached_signature(fd, read_file(sig), keys, fingerprint);
  ::close(fd);
  return status;
}

// Covers blanks, lower case, both accepted lengths and near misses. The second case has a double
// blank in the middle, which is dropped like the single ones.
TEST(NormalizeFingerprint, AcceptsOnlyWholeFingerprints) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"880C5EDDC9AD77595623CE99615F5A88F34C4A49", "880C5EDDC9AD77595623CE99615F5A88F34C4A49"},
      {"880c 5edd c9ad 7759 5623  ce99 615f 5a88 f34c 4a49", "880C5EDDC9AD77595623CE99615F5A88F34C4A49"},
      {std::string(64, 'a'), std::string(64, 'A')},
      {"", ""},
      {"F34C4A49", ""},                                    // a short key id is no fingerprint
      {"880C5EDDC9AD77595623CE99615F5A88F34C4A4", ""},     // 39 digits
      {"0x880C5EDDC9AD77595623CE99615F5A88F34C4A49", ""},  // not hex throughout
      {"880C5EDDC9AD77595623CE99615F5A88F34C4A4G", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_fingerprint(c.in), c.out) << c.in;
}

// Holds five signers for the suite and one folder, file and signature path for each test. Its
// members are public because the case lambdas reach them through a VerifyDetached reference, which
// protected access would not allow from the class that TEST_F derives.
class VerifyDetached : public ::testing::Test {
 public:
  // Runs once before the first test, as each signer means several runs of gpg.
  static void SetUpTestSuite() {
    signer = std::make_unique<TestSigner>(*TestSigner::create("signer"));
    stranger = std::make_unique<TestSigner>(*TestSigner::create("stranger"));
    subkey_signer = std::make_unique<TestSigner>(*TestSigner::create("subkeys", true));
    expired = std::make_unique<TestSigner>(*TestSigner::create_expired("expired"));
    revoked = std::make_unique<TestSigner>(*TestSigner::create("revoked"));
    // A signer that could not be revoked is dropped, so the assertion in SetUp fails instead of a
    // case passing or failing with a key that is still good.
    if (!revoked->revoke()) revoked.reset();
  }
  // The signers' destructors start gpgconf and delete folders, so they run here and not among the
  // static destructors at exit.
  static void TearDownTestSuite() {
    signer.reset();
    stranger.reset();
    subkey_signer.reset();
    expired.reset();
    revoked.reset();
  }
  void SetUp() override {
    // A failure here keeps the test body from running, so the cases can use the pointers without
    // checking them.
    ASSERT_TRUE(signer && stranger && subkey_signer && expired && revoked);
    // The process id keeps test programs that run at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("pelko-openpgp-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    file = (dir / "installer.deb").string();
    sig = file + ".sig";
    write_file(file, "installer bytes\n");
  }
  void TearDown() override { fs::remove_all(dir); }

  static inline std::unique_ptr<TestSigner> signer, stranger, subkey_signer, expired, revoked;
  fs::path dir;
  std::string file, sig;
};

TEST_F(VerifyDetached, AcceptsOnlyAGoodSignatureOfTheExpectedSigner) {
  // The loop calls prepare first, then keys and fingerprint, then the verifier. The lambdas
  // capture nothing: they use the static signers and the fixture passed to them.
  const struct Case {
    const char* name;
    std::function<void(VerifyDetached&)> prepare;  // writes the signature, may alter the file
    std::function<std::string()> keys;
    std::function<std::string()> fingerprint;
    bool accepted;
    const char* error_part = "";  // a part of the refusal's text
  } cases[] = {
      {"binary signature", [](VerifyDetached& t) { ASSERT_TRUE(signer->sign(t.file, t.sig)); },
       [] { return signer->public_key(); }, [] { return signer->fingerprint(); }, true},
      {"armored signature", [](VerifyDetached& t) { ASSERT_TRUE(signer->sign(t.file, t.sig, true)); },
       [] { return signer->public_key(); }, [] { return signer->fingerprint(); }, true},
      {"signing subkey of the expected primary key",
       [](VerifyDetached& t) { ASSERT_TRUE(subkey_signer->sign(t.file, t.sig)); },
       [] { return subkey_signer->public_key(); }, [] { return subkey_signer->fingerprint(); }, true},
      {"file changed after signing",
       [](VerifyDetached& t) {
         // One letter changes and the length stays the same. The signature itself is still well
         // formed, so it passes the packet check and it is gpg that finds the mismatch.
         ASSERT_TRUE(signer->sign(t.file, t.sig));
         write_file(t.file, "installer bytez\n");
       },
       [] { return signer->public_key(); }, [] { return signer->fingerprint(); }, false},
      {"signed by another key that is also in the key material",
       [](VerifyDetached& t) { ASSERT_TRUE(stranger->sign(t.file, t.sig)); },
       [] { return signer->public_key() + stranger->public_key(); }, [] { return signer->fingerprint(); },
       false},
      {"signed by another key whose key is unknown",
       [](VerifyDetached& t) { ASSERT_TRUE(stranger->sign(t.file, t.sig)); },
       [] { return signer->public_key(); }, [] { return signer->fingerprint(); }, false},
      {"key material of a different key than the fingerprint",
       [](VerifyDetached& t) { ASSERT_TRUE(stranger->sign(t.file, t.sig)); },
       [] { return stranger->public_key(); }, [] { return signer->fingerprint(); }, false},
      {"garbage as signature", [](VerifyDetached& t) { write_file(t.sig, "not a signature"); },
       [] { return signer->public_key(); }, [] { return signer->fingerprint(); }, false},
      {"empty signature", [](VerifyDetached& t) { write_file(t.sig, ""); },
       [] { return signer->public_key(); }, [] { return signer->fingerprint(); }, false},
      {"no signature file", [](VerifyDetached&) {}, [] { return signer->public_key(); },
       [] { return signer->fingerprint(); }, false},
      {"no key set", [](VerifyDetached& t) { ASSERT_TRUE(signer->sign(t.file, t.sig)); },
       [] { return std::string(); }, [] { return signer->fingerprint(); }, false},
      {"no fingerprint set", [](VerifyDetached& t) { ASSERT_TRUE(signer->sign(t.file, t.sig)); },
       [] { return signer->public_key(); }, [] { return std::string(); }, false},
      {"armored signature with header lines",
       [](VerifyDetached& t) {
         ASSERT_TRUE(signer->sign(t.file, t.sig, true));
         std::string armored = read_file(t.sig);
         // Goes in right after the "BEGIN" line and before the empty line that ends the headers,
         // so the armor reader skips both lines and decodes the same packets.
         armored.insert(armored.find('\n') + 1, "Version: Another Tool 1.0\nComment: quorel installer\n");
         write_file(t.sig, armored);
       },
       [] { return signer->public_key(); }, [] { return signer->fingerprint(); }, true},
      {"armored signature followed by more text",
       [](VerifyDetached& t) {
         ASSERT_TRUE(signer->sign(t.file, t.sig, true));
         // The text no longer ends with the "END" line, so it is refused as armor before gpg is
         // involved.
         write_file(t.sig, read_file(t.sig) + "and more\n");
       },
       [] { return signer->public_key(); }, [] { return signer->fingerprint(); }, false},
      {"a signed message in place of a detached signature",
       [](VerifyDetached& t) { ASSERT_TRUE(signer->sign(t.file, t.sig, false, false, true)); },
       [] { return signer->public_key(); }, [] { return signer->fingerprint(); }, false},
      {"text-mode signature of the same bytes",
       [](VerifyDetached& t) { ASSERT_TRUE(signer->sign(t.file, t.sig, false, true)); },
       [] { return signer->public_key(); }, [] { return signer->fingerprint(); }, false, "text mode"},
      {"text-mode signature of the text with other line endings",
       [](VerifyDetached& t) {
         ASSERT_TRUE(signer->sign(t.file, t.sig, true, true));
         // Text mode signs "\n" as "\r\n", so this signature would also hold for the changed file.
         // The expected "text mode" in the error shows that it was refused for its class and not
         // for a mismatch.
         write_file(t.file, "installer bytes\r\n");
       },
       [] { return signer->public_key(); }, [] { return signer->fingerprint(); }, false, "text mode"},
      {"binary signature, then other line endings",
       [](VerifyDetached& t) {
         ASSERT_TRUE(signer->sign(t.file, t.sig));
         // A binary signature covers the exact bytes, so one added "\r" is enough to break it.
         // This is the counterpart of the text-mode case above.
         write_file(t.file, "installer bytes\r\n");
       },
       [] { return signer->public_key(); }, [] { return signer->fingerprint(); }, false},
      {"signed while valid by a key that has expired since",
       [](VerifyDetached& t) { ASSERT_TRUE(expired->sign(t.file, t.sig)); },
       [] { return expired->public_key(); }, [] { return expired->fingerprint(); }, false},
      {"signed by a revoked key", [](VerifyDetached& t) { ASSERT_TRUE(revoked->sign(t.file, t.sig)); },
       [] { return revoked->public_key(); }, [] { return revoked->fingerprint(); }, false},
      {"key material that is not a key", [](VerifyDetached& t) { ASSERT_TRUE(signer->sign(t.file, t.sig)); },
       [] { return std::string("-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nAAAA\n"); },
       [] { return signer->fingerprint(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases may change the file or leave a signature behind, so both are reset to keep the cases
    // independent of their order.
    write_file(file, "installer bytes\n");
    fs::remove(sig);
    // An ASSERT that fails inside a lambda returns from the lambda alone: the failure is recorded
    // and the check below still runs.
    c.prepare(*this);
    const Status status = verify_files(file, sig, c.keys(), c.fingerprint());
    EXPECT_EQ(status.ok(), c.accepted) << status.error;
    if (!c.accepted) {
      EXPECT_FALSE(status.error.empty());
      // A case with an error_part also ties the refusal to its reason, so that it cannot pass by
      // failing for another one.
      EXPECT_NE(status.error.find(c.error_part), std::string::npos) << status.error;
    }
  }
}

TEST_F(VerifyDetached, LeavesNoEngineHomeBehind) {
  // Signed before TMPDIR changes, so that only the verifier works under the new folder.
  ASSERT_TRUE(signer->sign(file, sig));
  // GpgHome::create reads TMPDIR on each call, so pointing it at an empty folder makes the
  // engine's home appear there and nowhere else.
  const fs::path tmp = dir / "tmp";
  fs::create_directories(tmp);
  const char* old = std::getenv("TMPDIR");
  // Copied because the pointer from getenv may no longer hold after setenv.
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  const Status status = verify_files(file, sig, signer->public_key(), signer->fingerprint());
  // Restored before the expectations, and unset again if it was not set before, so later tests see
  // the environment they started with.
  if (old) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_TRUE(status.ok()) << status.error;
  // The check has to succeed first: a refusal before the home is made would leave the folder empty
  // as well and prove nothing.
  EXPECT_TRUE(fs::is_empty(tmp));
}

}  // namespace
}  // namespace platform::openpgp
