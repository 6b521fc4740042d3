// The project's URL parser: WHATWG URL Standard behaviour for http(s)
// addresses (lower-cased scheme and host, IDNA to punycode, default port
// dropped, empty path serialised as "/", percent-encoding).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::url {

struct Url {
  std::string scheme;    // lower-cased, without ":"
  std::string username;  // percent-encoded as serialised
  std::string password;
  std::string host;  // normalised: lower-case, punycode, IPv4 dotted decimal; empty when none
  std::optional<std::uint16_t> port;    // none when absent or the scheme's default
  std::string path;                     // serialised path, "/" at least for special schemes
  std::optional<std::string> query;     // without "?"
  std::optional<std::string> fragment;  // without "#"

  bool has_host() const { return !host.empty(); }
  // The origin as "scheme://host[:port]", or "null" for opaque origins.
  std::string origin() const;
  // The WHATWG serialisation (href).
  std::string serialize() const;
};

// Parses an absolute address; none when it is no valid URL.
std::optional<Url> parse(std::string_view text);

// The text as the parser reads it: outer blanks and control characters
// trimmed, tabs and line breaks dropped.
std::string parser_input(std::string_view text);

// The schemes with a host that the URL Standard treats specially (http, https,
// ws, wss, ftp, file).
bool is_special_scheme(std::string_view scheme);

// The default port of a special scheme; none for file and other schemes.
std::optional<std::uint16_t> default_port(std::string_view scheme);

// The host of a special-scheme address in its normalised form (IDNA to
// punycode, lower case, IPv4 in dotted decimal, IPv6 in brackets); none when
// the text is no valid host. The input may be percent-encoded.
std::optional<std::string> parse_host(std::string_view text);

// The percent-encode sets of the URL Standard, for the parts of an address.
enum class EncodeSet { fragment, query, special_query, path, userinfo };

// Percent-encodes the bytes of `text` that the set names; '%' itself and
// existing escapes are kept.
std::string percent_encode(std::string_view text, EncodeSet set);

}  // namespace platform::url
