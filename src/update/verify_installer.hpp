// The check that an installer was signed by the expected signer, before
// anything starts it.
//
// The page hands over the installer only, so the signature travels the same
// way: before or after the installer, the page uploads the detached OpenPGP
// signature of it (binary or armored) with pelko_update_begin and
// pelko_update_chunk under the installer's name followed by ".sig". Both
// files lie side by side in the owner-only update folder, and the install
// accepts the installer only when "<path>.sig" holds a good signature of its
// bytes by the key with the built-in fingerprint.
#pragma once

#include <string>

#include "installer_signer.hpp"
#include "webshell/result.hpp"

namespace pelko {

webshell::Status verify_installer_signature(const std::string& installer_path, const InstallerSigner& signer);

}  // namespace pelko
