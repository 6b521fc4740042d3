// OpenPGP keys made by the real gpg for tests, in a throw-away home.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::openpgp::testing {

class TestSigner {
 public:
  // A new ed25519 key. With `signing_subkey`, the primary key only certifies
  // and a subkey signs.
  static std::optional<TestSigner> create(const std::string& name, bool signing_subkey = false);
  // A key made and used in 2020 that expired a day after it was made.
  static std::optional<TestSigner> create_expired(const std::string& name);
  TestSigner(TestSigner&& other) noexcept;
  TestSigner& operator=(TestSigner&&) = delete;
  ~TestSigner();

  const std::string& public_key() const { return public_key_; }    // armored
  const std::string& fingerprint() const { return fingerprint_; }  // of the primary key
  // Writes a detached signature of `file` to `signature` (armored or binary;
  // in text mode, a signature over the text with canonical line endings).
  // With `whole_message`, a signed message that holds the file instead.
  bool sign(const std::string& file, const std::string& signature, bool armor = false, bool text_mode = false,
            bool whole_message = false) const;
  // Revokes the key with the revocation certificate gpg made with it; the
  // public key then carries the revocation.
  bool revoke();

 private:
  TestSigner() = default;
  static std::optional<TestSigner> make(const std::string& name, bool signing_subkey, bool expired);
  std::string home_;
  std::string public_key_;
  std::string fingerprint_;
  std::vector<std::string> time_;  // gpg options that fake the time of an expired key's use
};

}  // namespace platform::openpgp::testing
