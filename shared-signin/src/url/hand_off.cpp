/*
 * Builds the address that hands a sign-in ticket to the session endpoint, and cuts arbitrary text
 * down to a path on the same site. The ticket and the next path are encoded separately, so neither
 * can add a query parameter of its own. sso_session_url encodes next as given; reducing it to a
 * local path is the separate job of safe_return_path.
 */
#include "signin/url/hand_off.hpp"

#include "pelko/build_settings.hpp"
#include "platform/text/utf8.hpp"

namespace signin {

std::string percent_encode_component(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, so byte 0xD9 gives index 13 and then 9, that is "%D9"; a negative char would index
  // before the table.
  for (unsigned char c : text) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string sso_session_url(std::string_view ticket, std::string_view next) {
  std::string url(pelko::build::service_base_url);
  url += "/api/sso/session?ticket=";
  url += percent_encode_component(ticket);
  url += "&next=";
  url += percent_encode_component(next);
  return url;
}

std::string safe_return_path(std::string_view text) {
  std::string_view t = platform::text::trim_white_space(text);
  if (const auto scheme_end = t.find("://"); scheme_end != std::string_view::npos) {
    t.remove_prefix(scheme_end + 3);
  }
  const auto cut = t.find_first_of("/?#");
  std::string result;
  if (cut == std::string_view::npos) {
    result = "/";
  } else if (t[cut] == '/') {
    result = t.substr(cut);
  } else {
    result = "/";
    result += t.substr(cut);
  }
  // "//host" would leave the site.
  std::size_t lead = 0;
  while (result.size() - lead >= 2 && result[lead] == '/' && result[lead + 1] == '/') ++lead;
  // One slash stays: "///x" ends with lead at 2 and becomes "/x".
  result.erase(0, lead);
  // Browsers read a backslash as a slash and drop tabs and line breaks, so
  // "/\\host" and "/<tab>/host" are "//host" to them as well.
  if (result.size() >= 2 && result[1] == '\\') return "/";
  for (unsigned char c : result) {
    if (c < 0x20 || c == 0x7F) return "/";
  }
  return result;
}

}  // namespace signin
