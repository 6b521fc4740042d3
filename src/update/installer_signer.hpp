// The expected signer of installers: the OpenPGP public key (its bytes,
// armored or binary) and the fingerprint of the key that must have signed.
#pragma once

#include <string>

namespace pelko {

struct InstallerSigner {
  std::string public_key;
  std::string fingerprint;
};

// The signer of this process: the one compiled into the program, unless a
// test driver replaced it.
InstallerSigner installer_signer();

// For test drivers only: the shipped program never calls it, and nothing
// reads a signer from a file, a flag or the environment.
void replace_installer_signer(InstallerSigner signer);

}  // namespace pelko
