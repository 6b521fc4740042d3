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
  std::string host;      // normalised: lower-case, punycode, IPv4 dotted decimal; empty when none
  std::optional<std::uint16_t> port;  // none when absent or the scheme's default
  std::string path;      // serialised path, "/" at least for special schemes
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

}  // namespace platform::url
