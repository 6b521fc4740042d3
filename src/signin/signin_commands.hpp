// The sign-in page commands. pelko_signin_state answers on the main thread;
// the other four are task bodies: they read their arguments and checks at
// once and then wait for their blocking job on a task of their own, so no
// worker thread is held while the job runs.
#pragma once

#include "signin/result.hpp"
#include "signin/signin_context.hpp"
#include "webshell/app.hpp"

namespace pelko {

void pelko_signin_state(const webshell::Invoke& call);
void pelko_signin_mint(const webshell::Invoke& call);
void pelko_signin_share(const webshell::Invoke& call);
void pelko_signin_forget(const webshell::Invoke& call);
void pelko_signin_forget_here(const webshell::Invoke& call);

// Signs out everywhere on the blocking pool: whether a record was removed
// (false as well when shared sign-in is off), or the failure word ("worker"
// when the job gave no result).
webshell::Task<signin::Result<bool, signin::SigninError>> forget_shared_signin(webshell::Runtime& runtime);

}  // namespace pelko
