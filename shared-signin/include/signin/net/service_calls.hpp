// The service's authentication and single-sign-on calls.
#pragma once

#include <string>
#include <string_view>

#include "signin/net/http_client.hpp"
#include "signin/net/net_error.hpp"
#include "signin/result.hpp"

namespace signin {

struct ClientSession {
  std::string user_id;
  std::string token;
  std::string refresh_token;
};

struct RefreshReply {
  std::string token;
  std::string refresh_token;
};

// POST /api/auth/refresh {"refreshToken"}: a new access and refresh token.
Result<RefreshReply, NetErrorKind> auth_refresh(const HttpClient& client, std::string_view refresh_token);

// POST /api/sso/ticket {"panel":"rilo-desktop"} with the access token as the
// bearer: a ticket of at least 16 bytes.
Result<std::string, NetErrorKind> sso_request_ticket(const HttpClient& client, std::string_view access_token);

// POST /api/sso/client-session {"ticket"}: a desktop client session.
Result<ClientSession, NetErrorKind> sso_client_session(const HttpClient& client, std::string_view ticket);

// POST /api/auth/logout {"everywhere":true,"refreshToken"}; whatever comes
// back, failures included, is dropped.
void auth_logout(const HttpClient& client, std::string_view refresh_token);

}  // namespace signin
