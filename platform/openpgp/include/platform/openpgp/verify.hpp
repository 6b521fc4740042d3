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

// Accepts `signature` (a detached signature, armored or binary) only when it
// is a good binary-mode signature of the bytes read from `signed_fd` (from
// its current position to its end), made by the key whose fingerprint is
// `fingerprint` (its primary key or one of its subkeys), where that key is
// neither revoked nor expired. A signature made in text mode is refused:
// it would also hold for the same text with other line endings.
// `public_keys` is the key material (armored or binary) that the key is read
// from; keys in it with another fingerprint count for nothing. Nothing of
// the user's own keyrings is used.
Status verify_detached_signature(int signed_fd, std::string_view signature, std::string_view public_keys,
                                 std::string_view fingerprint);

}  // namespace platform::openpgp
