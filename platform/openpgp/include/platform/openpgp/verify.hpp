// Checks detached OpenPGP signatures against one expected signer.
#pragma once

#include <string>
#include <string_view>

namespace platform::openpgp {

// Success, or why the signature was not accepted.
struct Status {
  std::string error;  // never empty on failure
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// An OpenPGP fingerprint written as upper-case hexadecimal digits without
// blanks, or empty when `text` is not one (40 digits for v4 keys, 64 for v5).
std::string normalize_fingerprint(std::string_view text);

// Accepts `signature_file` only when it holds a good detached signature of
// the bytes of `signed_file`, made by the key whose fingerprint is
// `fingerprint` (its primary key or one of its subkeys), where that key is
// neither revoked nor expired. `public_keys` is the key material (armored or
// binary) that the key is read from; keys in it with another fingerprint
// count for nothing. Nothing of the user's own keyrings is used.
Status verify_detached_signature(const std::string& signed_file, const std::string& signature_file,
                                 std::string_view public_keys, std::string_view fingerprint);

}  // namespace platform::openpgp
