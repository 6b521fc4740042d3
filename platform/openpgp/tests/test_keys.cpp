/*
 * Drives the real gpg program to make signing keys for tests, each in a temporary home of its own.
 * make() generates the key, reads its fingerprint from a listing and exports the public key;
 * sign() and revoke() depend on all three. The home lives as long as the signer, whose destructor
 * stops the agent and deletes the folder.
 */
#include "test_keys.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/process/process.hpp"

namespace platform::openpgp::testing {
namespace {

// Runs gpg on the given home without prompts and returns its standard output. A gpg that cannot be
// started and one that exits with an error both give none.
std::optional<std::string> gpg(const std::string& home, std::vector<std::string> args) {
  std::vector<std::string> full = {"--homedir",       home,       "--batch",      "--quiet",
                                   "--pinentry-mode", "loopback", "--passphrase", ""};
  full.insert(full.end(), args.begin(), args.end());
  const auto out = platform::process::run_and_capture("gpg", full);
  if (!out || out->exit_code != 0) return std::nullopt;
  return out->standard_output;
}

// Splits the first "fpr" record at its colons. The fingerprint is the tenth field:
// "fpr:::::::::AB12:" gives "fpr", eight empty fields, then "AB12" at index 9.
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
  return make(name, signing_subkey, false);
}

std::optional<TestSigner> TestSigner::create_expired(const std::string& name) {
  return make(name, false, true);
}

std::optional<TestSigner> TestSigner::make(const std::string& name, bool signing_subkey, bool expired) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pelko-test-gpg-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) return std::nullopt;
  TestSigner signer;
  // Set before gpg first runs, so that each early return below lets the destructor clean up.
  signer.home_ = buffer.data();
  // With this clock the key is made on 1 January 2020 and its "1d" lifetime ends the next day.
  // sign() passes the same options, so its signatures fall within that day.
  if (expired) signer.time_ = {"--faked-system-time", "20200101T000000"};
  const std::string uid = name + " <" + name + "@example.invalid>";
  std::vector<std::string> generate = signer.time_;
  // A primary key that can only certify leaves the signing to the subkey added below.
  generate.insert(generate.end(), {"--quick-gen-key", uid, "ed25519", signing_subkey ? "cert" : "sign",
                                   expired ? "1d" : "never"});
  if (!gpg(signer.home_, generate)) return std::nullopt;
  const auto listing = gpg(signer.home_, {"--with-colons", "--list-keys", uid});
  if (!listing) return std::nullopt;
  signer.fingerprint_ = first_fingerprint(*listing);
  if (signer.fingerprint_.empty()) return std::nullopt;
  if (signing_subkey &&
      !gpg(signer.home_, {"--quick-add-key", signer.fingerprint_, "ed25519", "sign", "never"}))
    return std::nullopt;
  // Exported after the subkey is added, so that the public key carries it.
  const auto exported = gpg(signer.home_, {"--armor", "--export", signer.fingerprint_});
  if (!exported || exported->empty()) return std::nullopt;
  signer.public_key_ = *exported;
  return signer;
}

bool TestSigner::revoke() {
  // gpg keeps the certificate with its armor line commented out by a ":" so
  // that it is not imported by mistake.
  const std::string certificate = home_ + "/openpgp-revocs.d/" + fingerprint_ + ".rev";
  std::ifstream in(certificate);
  std::ostringstream text;
  // Drops the leading colon, so ":-----BEGIN" becomes "-----BEGIN" and gpg reads the armor again.
  for (std::string line; std::getline(in, line);)
    text << (line.rfind(":-----", 0) == 0 ? line.substr(1) : line) << '\n';
  // Revoked in a home of its own: this home can still sign, as the key's
  // owner could before the revocation was published.
  const std::string other = home_ + "/revoked";
  std::filesystem::create_directories(other);
  std::filesystem::permissions(other, std::filesystem::perms::owner_all);
  // Both temporary streams close at the end of their statements, so the files are complete before
  // gpg reads them.
  std::ofstream(other + "/key.asc") << public_key_;
  std::ofstream(other + "/revocation.asc") << text.str();
  // The key goes in first, since the revocation applies to a key the home already has.
  const bool imported =
      gpg(other, {"--import", other + "/key.asc"}) && gpg(other, {"--import", other + "/revocation.asc"});
  const auto exported = imported ? gpg(other, {"--armor", "--export", fingerprint_}) : std::nullopt;
  (void)platform::process::run_and_capture("gpgconf", {"--homedir", other, "--kill", "all"});
  if (!exported || exported->empty()) return false;
  // Replaced only on success; a failed revoke() leaves the old public key in place.
  public_key_ = *exported;
  return true;
}

TestSigner::TestSigner(TestSigner&& other) noexcept
    : home_(std::move(other.home_)),
      public_key_(std::move(other.public_key_)),
      fingerprint_(std::move(other.fingerprint_)),
      time_(std::move(other.time_)) {
  // A moved-from string may hold anything, so it is cleared to keep the old object's destructor
  // from deleting the folder.
  other.home_.clear();
}

TestSigner::~TestSigner() {
  if (home_.empty()) return;
  // Key generation started an agent for this home; it must not outlive it.
  (void)platform::process::run_and_capture("gpgconf", {"--homedir", home_, "--kill", "all"});
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

bool TestSigner::sign(const std::string& file, const std::string& signature, bool armor, bool text_mode,
                      bool whole_message) const {
  // The faked time, if there is one, comes first and the file last, as gpg expects options before
  // file names.
  std::vector<std::string> args = time_;
  // "--yes" lets gpg overwrite an earlier signature at the same path.
  args.insert(args.end(), {"--yes", "--local-user", fingerprint_, "--output", signature});
  if (armor) args.push_back("--armor");
  if (text_mode) args.push_back("--textmode");
  args.push_back(whole_message ? "--sign" : "--detach-sign");
  args.push_back(file);
  return gpg(home_, args).has_value();
}

}  // namespace platform::openpgp::testing
