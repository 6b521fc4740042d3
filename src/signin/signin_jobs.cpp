#include "signin/signin_jobs.hpp"

#include <optional>
#include <string_view>

#include "platform/text/utf8.hpp"
#include "signin/device_lock.hpp"
#include "signin/net/service_calls.hpp"
#include "signin/shared_record.hpp"
#include "signin/sign_out.hpp"
#include "signin/signin_http_settings.hpp"
#include "signin/signin_log.hpp"
#include "signin/vault.hpp"

namespace pelko {
namespace {

using signin::SigninError;

bool blank(std::string_view text) { return platform::text::trim_white_space(text).empty(); }

// Stores the session's record while the caller holds the device lock.
SigninJobResult store_session(const signin::SigninContext& context, const signin::ClientSession& session) {
  const auto record = signin::shared_record_new(session.user_id, session.refresh_token);
  if (!record) return SigninError::no_vault();
  if (!signin::vault_store_record(context.vault, signin::shared_record_to_json(*record)))
    return SigninError::no_vault();
  return true;
}

// The keyring is unlocked before the device lock is taken: an unlock may
// show a prompt and wait for the user, and every application of the family
// waits for the device lock meanwhile. A keyring that stays locked could
// store nothing, so the job ends before anything is sent.

// The ticket is sent exactly as received; the session's access token is not
// used.
SigninJobResult redeem_locked(const signin::SigninContext& context, const std::string& ticket) {
  const auto session = signin::sso_client_session(*context.http, ticket);
  if (!session) return SigninError::from(session.error());
  return store_session(context, *session);
}

SigninJobResult mint(const std::filesystem::path& dir, const std::string& access) {
  const signin::SigninContext context = make_signin_context(dir);
  if (blank(access)) return SigninError::message("bad-token");
  if (!signin::vault_unlock(context.vault)) return SigninError::no_vault();
  const auto lock = signin::acquire_device_lock(context.dir, context.lock_timeout);
  if (!lock) return SigninError::busy();
  const auto ticket = signin::sso_request_ticket(*context.http, access);
  if (!ticket) return SigninError::from(ticket.error());
  return redeem_locked(context, *ticket);
}  // the lock ends here, before the caller logs

SigninJobResult adopt(const std::filesystem::path& dir, const std::string& ticket) {
  const signin::SigninContext context = make_signin_context(dir);
  if (blank(ticket)) return SigninError::message("bad-ticket");
  if (!signin::vault_unlock(context.vault)) return SigninError::no_vault();
  const auto lock = signin::acquire_device_lock(context.dir, context.lock_timeout);
  if (!lock) return SigninError::busy();
  return redeem_locked(context, ticket);
}

void log_outcome(std::string_view prefix, const SigninJobResult& result, std::string_view success) {
  std::string message(prefix);
  message += result ? std::string(success) : result.error().word();
  signin_log(message);
}

}  // namespace

SigninJobResult signin_mint_blocking(const std::filesystem::path& dir, const std::string& access) {
  SigninJobResult result = mint(dir, access);
  log_outcome("mint: ", result, "shared record written");
  return result;
}

SigninJobResult signin_adopt_blocking(const std::filesystem::path& dir, const std::string& ticket) {
  SigninJobResult result = adopt(dir, ticket);
  log_outcome("adopt: ", result, "shared record written");
  return result;
}

SigninJobResult signin_forget_blocking(const std::filesystem::path& dir) {
  const signin::SigninContext context = make_signin_context(dir);
  const auto outcome = signin::sign_out_everywhere(context);
  if (!outcome) {
    signin_log("forget: " + outcome.error().word());
    return outcome.error();
  }
  signin_log(*outcome ? "forget: record removed" : "forget: no record");
  return *outcome;
}

}  // namespace pelko
