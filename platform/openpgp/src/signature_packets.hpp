// What a detached signature is made of, read before gpg sees it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::openpgp::detail {

// The binary packets of a detached signature given armored (one
// "-----BEGIN PGP SIGNATURE-----" block and nothing else) or binary, when
// they are signature packets over binary data and nothing else (marker
// packets aside); otherwise none, with `why` set.
//
// A signature in text mode (class 0x01) signs the text with its line
// endings made canonical, so it holds for a file with other line endings
// too; only a binary signature (class 0x00) is a signature of the exact
// bytes. gpg reports no class for a checked signature, so it is read here,
// and gpg is then given these very bytes, so that what was read here is
// what it checks.
std::optional<std::string> binary_signature_packets(std::string_view signature, std::string& why);

}  // namespace platform::openpgp::detail
