// The operating system's credential store: one secret text per (service,
// user) pair. On Linux this is the Secret Service (gnome-keyring, KWallet)
// reached through libsecret; another platform adds its own backend behind
// the same interface.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform::secret_store {

// What a lookup found.
struct Lookup {
  enum class Kind { found, missing, failed };
  Kind kind = Kind::missing;
  // The secret when found; the store's message when failed.
  std::string text;
};

// Success, or the store's message (never empty on failure).
struct Outcome {
  std::string error;
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // Reads the secret text of the credential. A secret that is not valid
  // UTF-8 text is a failure, not a missing credential.
  virtual Lookup lookup(std::string_view service, std::string_view user) = 0;

  // Makes `secret` the one credential of (service, user), replacing any
  // earlier one. `label` is what the store shows to the user.
  virtual Outcome store(std::string_view service, std::string_view user, std::string_view label,
                        std::string_view secret) = 0;

  // Removes the credential; when there is none, that is success.
  virtual Outcome remove(std::string_view service, std::string_view user) = 0;
};

// The store of the running system. Every call blocks and may be made from
// any thread.
std::shared_ptr<SecretStore> system_secret_store();

}  // namespace platform::secret_store
