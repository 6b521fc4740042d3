// The operating system's credential store: one secret text per (service,
// user) pair. On Linux this is the Secret Service (gnome-keyring, KWallet)
// reached through libsecret; another platform adds its own backend behind
// the same interface.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform::secret_store {

// What a lookup found. `locked`: the credential, or a copy of it, lies in a
// locked collection, so what it holds cannot be read without an unlock.
struct Lookup {
  enum class Kind { found, missing, locked, failed };
  Kind kind = Kind::missing;
  // The secret when found; the store's message when locked or failed.
  std::string text;
};

// Success, or the store's message (never empty on failure). `locked` tells a
// failure because the collection is locked from any other.
struct Outcome {
  std::string error;
  bool locked = false;
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// What an unlock left: nothing of the credential locked any more, something
// still locked (the user dismissed the prompt or it failed), or the store
// could not be asked at all.
enum class Unlock { open, locked, unavailable };

// Only `unlock` may ask the user anything: the other calls never raise an
// unlock prompt and answer at once with `locked` instead, so that they can
// be made on a thread that must not wait for a person, or while holding a
// lock that others wait for.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // Reads the secret text of the credential. A secret that is not valid
  // UTF-8 text is a failure, not a missing credential.
  virtual Lookup lookup(std::string_view service, std::string_view user) = 0;

  // Makes `secret` the one credential of (service, user), replacing every
  // earlier one in every collection. `label` is what the store shows to
  // the user.
  virtual Outcome store(std::string_view service, std::string_view user, std::string_view label,
                        std::string_view secret) = 0;

  // Removes the credential; when there is none, that is success.
  virtual Outcome remove(std::string_view service, std::string_view user) = 0;

  // Unlocks the collection that a store writes to and every collection
  // holding a copy of the credential. This may show the desktop's unlock
  // prompt and wait for the user as long as it stays open.
  virtual Unlock unlock(std::string_view service, std::string_view user) = 0;
};

// The store of the running system. Every call blocks and may be made from
// any thread; calls made while an unlock waits for the user are answered.
std::shared_ptr<SecretStore> system_secret_store();

}  // namespace platform::secret_store
