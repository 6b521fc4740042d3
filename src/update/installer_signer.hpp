// The expected signer of installers: an OpenPGP public key file and the
// fingerprint of the key that must have signed.
#pragma once

#include <string>

namespace pelko {

struct InstallerSigner {
  std::string key_file;
  std::string fingerprint;
};

// The signer of this process: the build settings', unless a test driver
// replaced it.
InstallerSigner installer_signer();

// For test drivers only: the shipped program never calls it, and nothing
// reads a signer from a flag or the environment.
void replace_installer_signer(InstallerSigner signer);

}  // namespace pelko
