// Sign-out everywhere: the stored session is revoked at the service, the
// shared record deleted and the signed-out-at marker raised.
#pragma once

#include "signin/result.hpp"
#include "signin/signin_context.hpp"

namespace signin {

// True when a shared record existed. Fails only with Busy (no device lock)
// or NoVault (the credential store failed; nothing was changed).
Result<bool, SigninError> sign_out_everywhere(const SigninContext& context);

}  // namespace signin
