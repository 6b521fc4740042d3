// The check that an installer was signed by the expected signer, before
// anything starts it.
//
// The page hands over the installer only, so the signature travels the same
// way: before or after the installer, the page uploads the detached OpenPGP
// signature of it (binary or armored, made in binary mode) with
// pelko_update_begin and pelko_update_chunk under the installer's name
// followed by ".sig". The install accepts the installer only when that
// signature is a good one of its exact bytes by the key with the built-in
// fingerprint.
#pragma once

#include <string_view>

#include "installer_signer.hpp"
#include "webshell/result.hpp"

namespace pelko {

// Checks the bytes of the regular file open as `installer` (read from its
// start) against `signature`.
webshell::Status verify_installer_signature(int installer, std::string_view signature,
                                            const InstallerSigner& signer);

}  // namespace pelko
