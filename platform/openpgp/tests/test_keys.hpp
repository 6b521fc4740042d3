// OpenPGP keys made by the real gpg for tests, in a throw-away home.
#pragma once

#include <optional>
#include <string>

namespace platform::openpgp::testing {

class TestSigner {
 public:
  // A new ed25519 key. With `signing_subkey`, the primary key only certifies
  // and a subkey signs.
  static std::optional<TestSigner> create(const std::string& name, bool signing_subkey = false);
  TestSigner(TestSigner&& other) noexcept;
  TestSigner& operator=(TestSigner&&) = delete;
  ~TestSigner();

  const std::string& public_key() const { return public_key_; }    // armored
  const std::string& fingerprint() const { return fingerprint_; }  // of the primary key
  // Writes a detached signature of `file` to `signature` (armored or binary).
  bool sign(const std::string& file, const std::string& signature, bool armor = false) const;

 private:
  TestSigner() = default;
  std::string home_;
  std::string public_key_;
  std::string fingerprint_;
};

}  // namespace platform::openpgp::testing
