// Reading a service reply as JSON.
#pragma once

#include <nlohmann/json.hpp>

#include "signin/net/http_client.hpp"
#include "signin/net/net_error.hpp"
#include "signin/result.hpp"

namespace signin {

// Nesting deeper than this fails.
inline constexpr int kMaxJsonDepth = 128;

// 401 or 403: Refused. 2xx: the body as one JSON value (BadReply when it was
// not read completely or does not parse). Any other status: Unavailable.
Result<nlohmann::json, NetErrorKind> read_json_reply(const HttpResponse& response);

// One JSON value, at most kMaxJsonDepth levels deep, followed only by space,
// tab, line feed or carriage return. None otherwise.
std::optional<nlohmann::json> parse_json_text(std::string_view text);

}  // namespace signin
