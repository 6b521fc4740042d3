#include "verify_installer.hpp"

#include "platform/openpgp/verify.hpp"

namespace pelko {

webshell::Status verify_installer_signature(int installer, std::string_view signature,
                                            const InstallerSigner& signer) {
  const auto refused = [](const std::string& why) {
    return webshell::Error{"installer signature check failed: " + why};
  };
  if (signer.public_key.empty() || signer.fingerprint.empty())
    return refused("no installer signer is set in this build, so no installer is started");
  const auto checked = platform::openpgp::verify_detached_signature(installer, signature, signer.public_key,
                                                                    signer.fingerprint);
  if (!checked) return refused(checked.error);
  return {};
}

}  // namespace pelko
