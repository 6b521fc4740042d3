// The hand-off address that the main window loads after a shared sign-in.
#pragma once

#include <string>
#include <string_view>

namespace signin {

// Bytes of A-Z a-z 0-9 - . _ ~ stay; every other byte becomes "%XX".
std::string percent_encode_component(std::string_view text);

// The service's base address + "/api/sso/session?ticket=" + the ticket +
// "&next=" + next, both percent-encoded.
std::string sso_session_url(std::string_view ticket, std::string_view next);

// A same-site path ("/...") made of any address or path.
std::string safe_return_path(std::string_view text);

}  // namespace signin
