/*
 * Loads, stores, deletes and unlocks the shared sign-in record in the system's credential store.
 * Each operation first passes through open_vault_entry, which checks that there is a store and a
 * name, and then calls the store with that service and user. A record is parsed before it is
 * stored as well as after it is loaded, so text that would not read back is turned down early.
 * Errors from the store keep a flag that tells a locked store from other failures.
 */
#include "signin/vault.hpp"

#include <optional>

#include "platform/text/utf8.hpp"

namespace signin {
namespace {

using platform::secret_store::Lookup;

constexpr std::string_view kService = "ir.pelko.desktop.signin";
constexpr std::string_view kUser = "shared";

// The text's length in UTF-16 code units; none when it is not UTF-8.
std::optional<std::size_t> utf16_units(std::string_view text) {
  // Code points up to U+FFFF count one and higher ones two, so "a" followed by U+1F600 gives 3.
  const std::optional<std::u32string> decoded = platform::text::decode_utf8(text);
  if (!decoded) return std::nullopt;
  std::size_t units = 0;
  for (char32_t c : *decoded) units += c >= 0x10000 ? 2 : 1;
  return units;
}

VaultStatus failed(std::string text) { return VaultStatus{VaultError{std::move(text)}}; }

}  // namespace

VaultEntry shared_vault_entry() {
  return VaultEntry{std::string(kService), std::string(kUser), platform::secret_store::system_secret_store()};
}

std::string vault_label(const VaultEntry& entry) { return entry.user + "." + entry.service; }

Result<VaultCredential, VaultError> open_vault_entry(const VaultEntry& entry) {
  if (!entry.store) return VaultError{"no credential store"};
  if (entry.service.empty() || entry.user.empty()) return VaultError{"the credential has no name"};
  // The credential borrows the store pointer from the entry, so it must not be used once the
  // entry's store is gone.
  return VaultCredential{entry.store.get(), entry.service, entry.user};
}

Result<std::optional<SharedRecord>, VaultError> vault_load_record(const VaultEntry& entry) {
  auto credential = open_vault_entry(entry);
  if (!credential) return credential.error();
  Lookup found = credential->store->lookup(credential->service, credential->user);
  switch (found.kind) {
    // An absent entry is a success that holds no record, not an error.
    case Lookup::Kind::missing: return std::optional<SharedRecord>();
    case Lookup::Kind::failed: return VaultError{std::move(found.text)};
    case Lookup::Kind::locked: return VaultError{std::move(found.text), true};
    case Lookup::Kind::found: break;
  }
  // A malformed or invalid record counts as none, and is left in place.
  return parse_shared_record(found.text);
}

VaultStatus vault_store_record(const VaultEntry& entry, std::string_view text) {
  auto credential = open_vault_entry(entry);
  if (!credential) return failed(credential.error().text);
  const std::optional<std::size_t> units = utf16_units(text);
  if (!units) return failed("the record text is not valid UTF-8");
  // The limit counts UTF-16 units, not bytes: an Arabic letter is two bytes in UTF-8 but one unit.
  if (*units > kVaultMaxTextUnits) return failed("the record text is too long for the credential store");
  if (!parse_shared_record(text)) return failed("the record text does not read as a valid record");
  auto outcome = credential->store->store(credential->service, credential->user, vault_label(entry), text);
  if (!outcome) return VaultStatus{VaultError{std::move(outcome.error), outcome.locked}};
  return {};
}

VaultStatus vault_delete_record(const VaultEntry& entry) {
  auto credential = open_vault_entry(entry);
  if (!credential) return failed(credential.error().text);
  auto outcome = credential->store->remove(credential->service, credential->user);
  if (!outcome) return VaultStatus{VaultError{std::move(outcome.error), outcome.locked}};
  return {};
}

bool vault_unlock(const VaultEntry& entry) {
  auto credential = open_vault_entry(entry);
  // False means only "still locked", so an entry that cannot be opened gives true.
  if (!credential) return true;
  return credential->store->unlock(credential->service, credential->user) !=
         platform::secret_store::Unlock::locked;
}

}  // namespace signin
