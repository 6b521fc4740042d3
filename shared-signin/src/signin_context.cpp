/*
 * Gathers the credential entry, the sign-in folder, a three-second duration and an HTTP client
 * into one context, and maps network error kinds to sign-in errors.
 */
#include "signin/signin_context.hpp"

#include "signin/signin_dir.hpp"

namespace signin {

SigninContext build_signin_context(const HttpClientOptions& http_options) {
  return SigninContext{shared_vault_entry(), signin_dir(), std::chrono::seconds(3),
                       signin_http_client(http_options)};
}

SigninError SigninError::from(NetErrorKind kind) {
  switch (kind) {
    case NetErrorKind::Refused: return refused();
    case NetErrorKind::Unavailable: return message("unavailable");
    case NetErrorKind::BadReply: return message("bad-reply");
  }
  // Reached only for a value outside the cases above.
  return message("unavailable");
}

}  // namespace signin
