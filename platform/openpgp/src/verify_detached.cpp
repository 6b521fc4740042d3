/*
 * Checks a detached signature with GPGME inside a gpg home made for that one call. The
 * fingerprint, the key material and the packet form are looked at first, so bad input is refused
 * before any folder or context exists. The keys are then imported, the signature is checked over
 * the descriptor's bytes, and each signature in the result is held against the expected
 * fingerprint until one is accepted. Locals are destroyed in reverse order: the data objects, then
 * the context, then the home folder that the context works in.
 */
#include <gpgme.h>

#include <cctype>
#include <memory>
#include <mutex>

#include "gpg_home.hpp"
#include "platform/openpgp/verify.hpp"
#include "signature_packets.hpp"

namespace platform::openpgp {
namespace {

// GPGME handles are pointers to structs, so each unique_ptr below strips the pointer from the
// handle type and frees through the matching release call.
struct ContextDeleter {
  void operator()(gpgme_ctx_t ctx) const { gpgme_release(ctx); }
};
struct DataDeleter {
  void operator()(gpgme_data_t data) const { gpgme_data_release(data); }
};
struct KeyDeleter {
  void operator()(gpgme_key_t key) const { gpgme_key_unref(key); }
};
using Context = std::unique_ptr<std::remove_pointer_t<gpgme_ctx_t>, ContextDeleter>;
using Data = std::unique_ptr<std::remove_pointer_t<gpgme_data_t>, DataDeleter>;
using Key = std::unique_ptr<std::remove_pointer_t<gpgme_key_t>, KeyDeleter>;

Status failure(std::string why) { return Status{std::move(why)}; }

std::string gpgme_text(gpgme_error_t err) { return gpgme_strerror(err); }

// GPGME must learn its version once per process before any context exists.
bool gpgme_ready(std::string& error) {
  // Both statics are written inside call_once only, so later calls can read init_error without a
  // lock. A failure is kept for the life of the process.
  static std::once_flag once;
  static std::string init_error;
  std::call_once(once, [] {
    if (!gpgme_check_version(nullptr)) {
      init_error = "the OpenPGP library could not be initialised";
      return;
    }
    const gpgme_error_t err = gpgme_engine_check_version(GPGME_PROTOCOL_OpenPGP);
    if (err) init_error = "the OpenPGP engine is not available: " + gpgme_text(err);
  });
  error = init_error;
  return init_error.empty();
}

// Summary bits that make a good signature unacceptable even when gpg calls
// the signature itself valid.
constexpr unsigned long kRefusingSummary =
    GPGME_SIGSUM_KEY_REVOKED | GPGME_SIGSUM_KEY_EXPIRED | GPGME_SIGSUM_SIG_EXPIRED |
    GPGME_SIGSUM_KEY_MISSING | GPGME_SIGSUM_RED | GPGME_SIGSUM_BAD_POLICY | GPGME_SIGSUM_SYS_ERROR;

// Whether `sig` is a good signature by the key with `expected` fingerprint.
bool accepted(gpgme_ctx_t ctx, gpgme_signature_t sig, const std::string& expected, std::string& why) {
  if (gpgme_err_code(sig->status) != GPG_ERR_NO_ERROR) {
    why = "the signature is not good: " + gpgme_text(sig->status);
    return false;
  }
  // The lookup below needs a fingerprint, so a signature without one is refused here too.
  if (sig->wrong_key_usage || (sig->summary & kRefusingSummary) != 0 || !sig->fpr) {
    why = "the signing key is revoked, expired or not meant for signing";
    return false;
  }
  gpgme_key_t raw = nullptr;
  // Searches the context's own home, which holds just the imported key material. The fingerprint
  // may be that of a subkey; the result is still the whole key.
  if (gpgme_get_key(ctx, sig->fpr, &raw, 0) != 0 || !raw) {
    why = "the signing key is not the expected signer";
    return false;
  }
  // gpgme_get_key hands over a reference, which Key gives back on every return below.
  const Key key(raw);
  if (key->revoked || key->expired || key->disabled || key->invalid || !key->subkeys) {
    why = "the signing key is revoked, expired or not usable";
    return false;
  }
  // The first entry of the subkeys list is the primary key. For a signature by subkey S of primary
  // key P, primary is P and signing is S, so an expected fingerprint of either one matches.
  const std::string primary = normalize_fingerprint(key->subkeys->fpr ? key->subkeys->fpr : "");
  const std::string signing = normalize_fingerprint(sig->fpr);
  if (primary != expected && signing != expected) {
    why = "the signature was made by another key than the expected signer";
    return false;
  }
  return true;
}

}  // namespace

std::string normalize_fingerprint(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Only the space is skipped, so ten groups of four digits give 40 and pass, while a tab or the
    // "x" of "0x" makes the result empty.
    if (c == ' ') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  if (out.size() != 40 && out.size() != 64) return {};
  return out;
}

Status verify_detached_signature(int signed_fd, std::string_view signature, std::string_view public_keys,
                                 std::string_view fingerprint) {
  // An empty value must stop here: accepted() compares normalized fingerprints, and one that
  // cannot be normalized is empty as well, so the two would match.
  const std::string expected = normalize_fingerprint(fingerprint);
  if (expected.empty()) return failure("no valid signer fingerprint is set");
  if (public_keys.empty()) return failure("no signer key is set");
  std::string error;
  if (!gpgme_ready(error)) return failure(error);

  const auto packets = detail::binary_signature_packets(signature, error);
  if (!packets) return failure(error);

  // A home of its own: only the expected signer's key material is known to
  // the engine, and nothing of the user's keyrings or trust settings counts.
  auto home = detail::GpgHome::create(error);
  if (!home) return failure("cannot make a folder for the check: " + error);

  gpgme_ctx_t raw_ctx = nullptr;
  if (const gpgme_error_t err = gpgme_new(&raw_ctx)) return failure(gpgme_text(err));
  const Context ctx(raw_ctx);
  if (const gpgme_error_t err = gpgme_set_protocol(ctx.get(), GPGME_PROTOCOL_OpenPGP))
    return failure(gpgme_text(err));
  if (const gpgme_error_t err =
          gpgme_ctx_set_engine_info(ctx.get(), GPGME_PROTOCOL_OpenPGP, nullptr, home->path().c_str()))
    return failure(gpgme_text(err));
  // Never reach out to key servers or revocation services.
  gpgme_set_offline(ctx.get(), 1);

  gpgme_data_t raw_keys = nullptr;
  // The last argument, 1, makes GPGME take its own copy of the keys.
  if (const gpgme_error_t err = gpgme_data_new_from_mem(&raw_keys, public_keys.data(), public_keys.size(), 1))
    return failure(gpgme_text(err));
  const Data keys(raw_keys);
  if (const gpgme_error_t err = gpgme_op_import(ctx.get(), keys.get()))
    return failure("the signer key cannot be read: " + gpgme_text(err));
  const gpgme_import_result_t imported = gpgme_op_import_result(ctx.get());
  // An import can finish without an error and still bring in no key.
  if (!imported || (imported->imported == 0 && imported->unchanged == 0))
    return failure("the signer key cannot be read");

  gpgme_data_t raw_signature = nullptr;
  // The 0 means no copy: packets must outlive signature_data, and does because it is declared
  // earlier.
  if (const gpgme_error_t err = gpgme_data_new_from_mem(&raw_signature, packets->data(), packets->size(), 0))
    return failure(gpgme_text(err));
  const Data signature_data(raw_signature);
  gpgme_data_t raw_signed = nullptr;
  // GPGME reads from the descriptor's current position and does not close it; the caller still
  // owns it.
  if (const gpgme_error_t err = gpgme_data_new_from_fd(&raw_signed, signed_fd))
    return failure(gpgme_text(err));
  const Data signed_data(raw_signed);

  if (const gpgme_error_t err = gpgme_op_verify(ctx.get(), signature_data.get(), signed_data.get(), nullptr))
    return failure("the signature cannot be checked: " + gpgme_text(err));
  const gpgme_verify_result_t result = gpgme_op_verify_result(ctx.get());
  if (!result || !result->signatures) return failure("the file carries no signature");
  std::string why;
  // One accepted signature is enough. If none is, why holds the reason for the last one tried.
  for (gpgme_signature_t sig = result->signatures; sig; sig = sig->next) {
    if (accepted(ctx.get(), sig, expected, why)) return {};
  }
  return failure(why);
}

}  // namespace platform::openpgp
