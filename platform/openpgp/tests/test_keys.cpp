#include "test_keys.hpp"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/process/process.hpp"

namespace platform::openpgp::testing {
namespace {

std::optional<std::string> gpg(const std::string& home, std::vector<std::string> args) {
  std::vector<std::string> full = {"--homedir",       home,       "--batch",      "--quiet",
                                   "--pinentry-mode", "loopback", "--passphrase", ""};
  full.insert(full.end(), args.begin(), args.end());
  const auto out = platform::process::run_and_capture("gpg", full);
  if (!out || out->exit_code != 0) return std::nullopt;
  return out->standard_output;
}

std::string first_fingerprint(const std::string& colons) {
  std::istringstream in(colons);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("fpr:", 0) != 0) continue;
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string f; std::getline(parts, f, ':');) fields.push_back(f);
    if (fields.size() > 9) return fields[9];
  }
  return {};
}

}  // namespace

std::optional<TestSigner> TestSigner::create(const std::string& name, bool signing_subkey) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pelko-test-gpg-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) return std::nullopt;
  TestSigner signer;
  signer.home_ = buffer.data();
  const std::string uid = name + " <" + name + "@example.invalid>";
  if (!gpg(signer.home_, {"--quick-gen-key", uid, "ed25519", signing_subkey ? "cert" : "sign", "never"}))
    return std::nullopt;
  const auto listing = gpg(signer.home_, {"--with-colons", "--list-keys", uid});
  if (!listing) return std::nullopt;
  signer.fingerprint_ = first_fingerprint(*listing);
  if (signer.fingerprint_.empty()) return std::nullopt;
  if (signing_subkey &&
      !gpg(signer.home_, {"--quick-add-key", signer.fingerprint_, "ed25519", "sign", "never"}))
    return std::nullopt;
  const auto exported = gpg(signer.home_, {"--armor", "--export", signer.fingerprint_});
  if (!exported || exported->empty()) return std::nullopt;
  signer.public_key_ = *exported;
  return signer;
}

TestSigner::TestSigner(TestSigner&& other) noexcept
    : home_(std::move(other.home_)),
      public_key_(std::move(other.public_key_)),
      fingerprint_(std::move(other.fingerprint_)) {
  other.home_.clear();
}

TestSigner::~TestSigner() {
  if (home_.empty()) return;
  // Key generation started an agent for this home; it must not outlive it.
  (void)platform::process::run_and_capture("gpgconf", {"--homedir", home_, "--kill", "all"});
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

bool TestSigner::sign(const std::string& file, const std::string& signature, bool armor) const {
  std::vector<std::string> args = {"--yes", "--local-user", fingerprint_, "--output", signature};
  if (armor) args.push_back("--armor");
  args.push_back("--detach-sign");
  args.push_back(file);
  return gpg(home_, args).has_value();
}

}  // namespace platform::openpgp::testing
