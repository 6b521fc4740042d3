#include "signin/sign_out.hpp"

#include <limits>

#include "signin/clock.hpp"
#include "signin/device_lock.hpp"
#include "signin/net/service_calls.hpp"
#include "signin/signed_out_marker.hpp"
#include "signin/signin_dir.hpp"

namespace signin {
namespace {

// The next marker: never lower than the clock, and always above the last
// marker, even when the clock stands still or runs back.
std::int64_t next_marker(std::int64_t now, std::int64_t previous) {
  const std::int64_t above = previous == std::numeric_limits<std::int64_t>::max() ? previous : previous + 1;
  return now > above ? now : above;
}

}  // namespace

Result<bool, SigninError> sign_out_everywhere(const SigninContext& context) {
  // An unlock may wait for the user; it comes before the lock, which every
  // application of the family waits for.
  if (!vault_unlock(context.vault)) return SigninError::no_vault();
  auto lock = acquire_device_lock(context.dir, context.lock_timeout);
  if (!lock) return SigninError::busy();

  auto loaded = vault_load_record(context.vault);
  if (!loaded) return SigninError::no_vault();
  const std::optional<SharedRecord>& record = *loaded;

  // The service may be out of reach; the sign-out goes ahead all the same.
  if (record && context.http) auth_logout(*context.http, record->refresh_token);

  // A failed delete leaves the record and the marker as they were.
  if (!vault_delete_record(context.vault)) return SigninError::no_vault();

  prepare_signin_dir(context.dir);
  write_signed_out_at(context.dir, next_marker(now_unix_millis(), read_signed_out_at(context.dir)));
  return record.has_value();
}

}  // namespace signin
