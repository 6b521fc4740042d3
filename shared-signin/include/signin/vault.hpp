// The shared record in the operating system's credential store: one
// credential addressed by service and user name.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/secret_store/secret_store.hpp"
#include "signin/result.hpp"
#include "signin/shared_record.hpp"

namespace signin {

using CredentialStore = platform::secret_store::SecretStore;

struct VaultEntry {
  std::string service;
  std::string user;
  // The store that holds the entry: the system's store, unless a caller
  // hands in another backend.
  std::shared_ptr<CredentialStore> store;
};

// The entry every application of the family uses: service
// "ir.pelko.desktop.signin", user "shared", in the system's store.
VaultEntry shared_vault_entry();

// The name the store shows: the user, a full stop, the service.
std::string vault_label(const VaultEntry& entry);

// The longest record text a store can take, in UTF-16 code units. The
// Windows credential store takes at most 2560 bytes of UTF-16; every backend
// refuses the same records.
inline constexpr std::size_t kVaultMaxTextUnits = 1280;

struct VaultError {
  std::string text;
  // The keyring holding the entry is locked: nothing was read or written,
  // and no unlock was asked for.
  bool locked = false;
};

// Success, or the store's message.
struct VaultStatus {
  std::optional<VaultError> failure;
  bool ok() const { return !failure.has_value(); }
  explicit operator bool() const { return ok(); }
};

// An opened entry.
struct VaultCredential {
  CredentialStore* store;
  std::string service;
  std::string user;
};

Result<VaultCredential, VaultError> open_vault_entry(const VaultEntry& entry);

// None when there is no entry, or when its text does not read as a valid
// record (such an entry is left in place). Never asks for an unlock: a
// locked keyring is an error with `locked` set.
Result<std::optional<SharedRecord>, VaultError> vault_load_record(const VaultEntry& entry);

// Sets `text` as the entry's secret, replacing any earlier one. A text that
// vault_load_record would not read as a record is refused: stored, it would
// make every later load give none and every sign-out fail.
VaultStatus vault_store_record(const VaultEntry& entry, std::string_view text);

// Deletes the entry; no entry counts as success.
VaultStatus vault_delete_record(const VaultEntry& entry);

// Asks the keyring to unlock what the entry's load, store and delete need;
// this may show the desktop's unlock prompt and wait for the user. Writers
// call it before they take the device lock, so that nobody waits for the
// lock while a prompt is open. False when something stays locked; a store
// that cannot be reached counts as nothing to unlock (the later step fails).
bool vault_unlock(const VaultEntry& entry);

}  // namespace signin
