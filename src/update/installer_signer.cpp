/*
 * Hands out the expected signer, compiled in or replaced, under one lock.
 */
#include "installer_signer.hpp"

#include <mutex>
#include <optional>

#include "pelko/build_settings.hpp"

namespace pelko {
namespace {

std::mutex signer_lock;
std::optional<InstallerSigner> replaced_signer;

}  // namespace

InstallerSigner installer_signer() {
  // Held until the copy is returned, so a replacement on another thread cannot mix one signer's
  // key with another's fingerprint.
  std::lock_guard lock(signer_lock);
  if (replaced_signer) return *replaced_signer;
  return InstallerSigner{std::string(build::installer_signer_key),
                         std::string(build::installer_signer_fingerprint)};
}

void replace_installer_signer(InstallerSigner signer) {
  std::lock_guard lock(signer_lock);
  replaced_signer = std::move(signer);
}

}  // namespace pelko
