#include "verify_installer.hpp"

#include <fstream>
#include <sstream>

#include "installer_name.hpp"
#include "platform/openpgp/verify.hpp"

namespace pelko {
namespace {

webshell::Error refused(const std::string& why) {
  return webshell::Error{"installer signature check failed: " + why};
}

}  // namespace

webshell::Status verify_installer_signature(const std::string& installer_path,
                                            const InstallerSigner& signer) {
  if (signer.key_file.empty() || signer.fingerprint.empty())
    return refused("no installer signer is set in this build, so no installer is started");
  std::ifstream in(signer.key_file, std::ios::binary);
  std::ostringstream key;
  if (in) key << in.rdbuf();
  if (!in || key.str().empty()) return refused("the signer key cannot be read");
  const auto checked = platform::openpgp::verify_detached_signature(
      installer_path, installer_path + std::string(kSignatureEnding), key.str(), signer.fingerprint);
  if (!checked) return refused(checked.error);
  return {};
}

}  // namespace pelko
