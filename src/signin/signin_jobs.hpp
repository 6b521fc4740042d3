// The blocking work of the sign-in page commands: credential store, device
// lock and HTTPS. Each job runs on the runtime's blocking pool, builds its
// own context for `dir`, and writes exactly one sign-in log line.
#pragma once

#include <filesystem>
#include <string>

#include "signin/result.hpp"
#include "signin/signin_context.hpp"

namespace pelko {

using SigninJobResult = signin::Result<bool, signin::SigninError>;

// Turns the page's access token into a shared record: ticket, client
// session, store. Succeeds only with true.
SigninJobResult signin_mint_blocking(const std::filesystem::path& dir, const std::string& access);

// Redeems a ticket the page holds and stores the session. Succeeds only with
// true.
SigninJobResult signin_adopt_blocking(const std::filesystem::path& dir, const std::string& ticket);

// Signs out everywhere: true when a record existed and was removed.
SigninJobResult signin_forget_blocking(const std::filesystem::path& dir);

}  // namespace pelko
