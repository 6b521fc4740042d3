/*
 * Compiles a URL pattern with "*" as its only wildcard and matches addresses against it one
 * component at a time. The text is split into its parts, checked for unsupported syntax, given
 * defaults, and brought to the canonical form that a parsed address has; the order matters, as
 * later steps rely on what earlier ones have ruled out. Each part then becomes a Component, a list
 * of literal pieces around the stars. A pattern matches only when all its components do, and
 * compiled patterns are shared as const objects.
 */
#include "webshell/url_pattern.hpp"

#include <optional>

namespace webshell {

namespace {

using platform::url::EncodeSet;

Error pattern_error(std::string_view text, std::string_view what) {
  return Error{"invalid URL pattern `" + std::string(text) + "`: " + std::string(what)};
}

// The components as written; none for a component the text leaves out.
struct Written {
  // Not optional, because the split refuses a text without a protocol.
  std::string protocol;
  std::optional<std::string> username, password, hostname, port, pathname, search, hash;
};

// Characters that carry pattern syntax beyond literals and "*".
bool has_unsupported_syntax(std::string_view s) {
  // A protocol is not passed through this check, since "+" is legal there.
  return s.find_first_of(":(){}+?\\") != std::string_view::npos;
}

std::optional<Error> split_constructor_string(std::string_view text, Written& out) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return pattern_error(text, "no protocol");
  const std::string_view protocol = text.substr(0, colon);
  if (protocol != "*") {
    for (std::size_t i = 0; i < protocol.size(); ++i) {
      const char c = protocol[i];
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
      // Digits, "+", "-" and "." may not come first. A star is accepted only as the whole
      // protocol, so "ht*ps" ends here.
      if (!letter && !(i > 0 && other)) return pattern_error(text, "unsupported protocol syntax");
    }
  }
  out.protocol = std::string(protocol);
  std::string_view rest = text.substr(colon + 1);
  if (!rest.starts_with("//")) return pattern_error(text, "only patterns with an authority are supported");
  rest.remove_prefix(2);

  // The authority is cut off before looking for "@" and ":", so that those characters in a path or
  // query are not taken for a user or a port.
  const std::size_t authority_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authority_end);
  rest = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);

  const std::size_t at = authority.find('@');
  if (at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    authority.remove_prefix(at + 1);
    if (authority.find('@') != std::string_view::npos) return pattern_error(text, "more than one '@'");
    const std::size_t split = userinfo.find(':');
    // Without a ":" the whole text is the username and the password stays unset, which later means
    // any password.
    out.username = std::string(userinfo.substr(0, split));
    if (split != std::string_view::npos) out.password = std::string(userinfo.substr(split + 1));
  }

  std::string_view host = authority, port;
  bool has_port = false;
  // Colons inside the brackets belong to the host, so the port is looked for only after the
  // closing one.
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return pattern_error(text, "unterminated IPv6 host");
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return pattern_error(text, "text after the IPv6 host");
      port = after.substr(1);
      has_port = true;
    }
  } else if (const std::size_t pc = authority.find(':'); pc != std::string_view::npos) {
    host = authority.substr(0, pc);
    port = authority.substr(pc + 1);
    has_port = true;
  }
  out.hostname = std::string(host);
  if (has_port) out.port = std::string(port);

  if (!rest.empty() && rest[0] == '/') {
    const std::size_t end = rest.find_first_of("?#");
    out.pathname = std::string(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  }
  if (!rest.empty() && rest[0] == '?') {
    const std::size_t end = rest.find('#');
    // Skips the "?" and stops before the "#": in "?a#b" the "#" is at 2, so one character is
    // taken.
    out.search =
        std::string(rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  }
  if (!rest.empty() && rest[0] == '#') out.hash = std::string(rest.substr(1));
  return std::nullopt;
}

// Canonicalises the literal text between the stars of one component.
template <class F>
std::optional<std::string> canonical_pieces(std::string_view pattern, F canonical_literal) {
  // The callback sees only the text between stars, so it cannot escape or reject the wildcard
  // itself. "*.Pelko.ir" is handed over as "" and ".Pelko.ir" and joined again with the star. One
  // refused piece refuses the whole component.
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t star = pattern.find('*', start);
    const std::string_view piece =
        pattern.substr(start, star == std::string_view::npos ? star : star - start);
    std::optional<std::string> canonical = canonical_literal(piece);
    if (!canonical) return std::nullopt;
    out += *canonical;
    if (star == std::string_view::npos) return out;
    out += '*';
    start = star + 1;
  }
}

// A complete host goes through the URL library's own host parser, so "Bücher.example" takes the
// form found in a parsed address. A host with a star is no valid host, so its pieces are only
// lowercased and checked byte by byte, and non-ASCII text beside a star is refused.
std::optional<std::string> canonical_hostname(std::string_view host) {
  if (host.find('*') == std::string_view::npos) return platform::url::parse_host(host);
  if (host.starts_with('[')) return std::nullopt;
  return canonical_pieces(host, [](std::string_view piece) -> std::optional<std::string> {
    std::string lower;
    for (char c : piece) {
      const auto u = static_cast<unsigned char>(c);
      if (u <= 0x20 || u >= 0x7f || std::string_view("#%/<>@[]^|").find(c) != std::string_view::npos) {
        return std::nullopt;
      }
      lower += static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    }
    return lower;
  });
}

// Escapes the literals as they would appear in a parsed address: "/a b" becomes "/a%20b" and can
// then be compared directly.
std::optional<std::string> encoded(std::string_view pattern, EncodeSet set) {
  return canonical_pieces(pattern, [set](std::string_view piece) -> std::optional<std::string> {
    return platform::url::percent_encode(piece, set);
  });
}

}  // namespace

// Splitting at n stars gives n + 1 pieces, some of them possibly empty: "*.pelko.ir" becomes ""
// and ".pelko.ir". There is at least one piece, so matches() may use front() and back().
UrlPattern::Component::Component(std::string pattern) : pattern_(std::move(pattern)) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t star = pattern_.find('*', start);
    pieces_.push_back(pattern_.substr(start, star == std::string::npos ? star : star - start));
    if (star == std::string::npos) break;
    start = star + 1;
  }
  any_ = pattern_ == "*";
}

bool UrlPattern::Component::matches(std::string_view value) const {
  if (any_) return true;
  if (pieces_.size() == 1) return value == pieces_.front();
  // First piece anchors the start, last piece the end, the ones between are
  // found left to right; the earliest find never loses a match.
  const std::string& head = pieces_.front();
  const std::string& tail = pieces_.back();
  // Keeps head and tail from sharing characters: "ab*ba" needs four, so "aba" fails although it
  // starts and ends correctly.
  if (value.size() < head.size() + tail.size()) return false;
  if (!value.starts_with(head) || !value.ends_with(tail)) return false;
  std::size_t at = head.size();
  const std::size_t limit = value.size() - tail.size();
  for (std::size_t i = 1; i + 1 < pieces_.size(); ++i) {
    // The search stops at limit so that a middle piece cannot use up the tail. For "a*b*b", "abb"
    // matches, but in "ab" the only b belongs to the tail.
    const std::size_t found = value.substr(0, limit).find(pieces_[i], at);
    if (found == std::string_view::npos) return false;
    at = found + pieces_[i].size();
  }
  return at <= limit;
}

// Keeps an explicit "/" or an empty query or fragment as written, so such a pattern matches only
// that.
Result<std::shared_ptr<const UrlPattern>> UrlPattern::compile(std::string_view text) {
  return build(text, false);
}

Result<std::shared_ptr<const UrlPattern>> UrlPattern::compile_origin(std::string_view text) {
  return build(text, true);
}

Result<std::shared_ptr<const UrlPattern>> UrlPattern::build(std::string_view text, bool fill_in) {
  Written w;
  if (std::optional<Error> error = split_constructor_string(text, w)) return std::move(*error);

  // Has to look at the text as written, because percent-encoding further down would turn a "{" in
  // a path into a harmless-looking literal.
  for (const std::optional<std::string>* part :
       {&w.username, &w.password, &w.hostname, &w.port, &w.pathname, &w.search, &w.hash}) {
    if (*part && has_unsupported_syntax(**part)) return pattern_error(text, "unsupported pattern syntax");
  }

  if (fill_in) {
    if (!w.pathname || w.pathname->empty() || *w.pathname == "/") w.pathname = "*";
    if (!w.search || w.search->empty()) w.search = "*";
    if (!w.hash || w.hash->empty()) w.hash = "*";
  }

  std::string protocol = w.protocol;
  // Lowercased before the scheme lookups, so that "HTTPS" gets the same query encoding and default
  // port as "https".
  for (char& c : protocol) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  const bool special = platform::url::is_special_scheme(protocol);

  std::optional<std::string> hostname = w.hostname ? canonical_hostname(*w.hostname) : std::string("*");
  // An empty host stays an empty pattern, whatever canonical_hostname made of it.
  if (w.hostname && w.hostname->empty()) hostname = std::string();
  if (!hostname) return pattern_error(text, "invalid host");

  // A host written without a port stands for the default port.
  std::string port = w.port ? *w.port : (w.hostname ? std::string() : std::string("*"));
  if (port != "*") {
    for (char c : port) {
      if (c < '0' || c > '9') return pattern_error(text, "invalid port");
    }
    if (!port.empty()) {
      // More than five digits are replaced by a value just out of range, so stoul is not given a
      // number it could overflow on.
      const unsigned long value = port.size() > 5 ? 65536UL : std::stoul(port);
      if (value > 65535) return pattern_error(text, "invalid port");
      // The default port is stored as empty, the same form matches() gives an address without a
      // port. Other ports are rewritten from their value, so "08443" becomes "8443".
      if (platform::url::default_port(protocol) == value) {
        port.clear();
      } else {
        port = std::to_string(value);
      }
    }
  }

  std::optional<std::string> username = encoded(w.username.value_or("*"), EncodeSet::userinfo);
  std::optional<std::string> password = encoded(w.password.value_or("*"), EncodeSet::userinfo);
  std::optional<std::string> pathname = encoded(w.pathname.value_or("*"), EncodeSet::path);
  // The characters to escape in a query depend on the scheme, so the protocol must be known by
  // now.
  std::optional<std::string> search =
      encoded(w.search.value_or("*"), special ? EncodeSet::special_query : EncodeSet::query);
  std::optional<std::string> hash = encoded(w.hash.value_or("*"), EncodeSet::fragment);

  return std::shared_ptr<const UrlPattern>(new UrlPattern(
      Component(std::move(protocol)), Component(std::move(*username)), Component(std::move(*password)),
      Component(std::move(*hostname)), Component(std::move(port)), Component(std::move(*pathname)),
      Component(std::move(*search)), Component(std::move(*hash))));
}

bool UrlPattern::matches(std::string_view address) const {
  const std::optional<platform::url::Url> url = platform::url::parse(address);
  // An address that does not parse matches nothing, not even a pattern made of wildcards.
  return url && matches(*url);
}

bool UrlPattern::matches(const platform::url::Url& address) const {
  // Views, not copies: a query or fragment can be as long as the address.
  const auto view = [](const std::optional<std::string>& part) {
    return part ? std::string_view(*part) : std::string_view();
  };
  // A missing port, query or fragment is compared as empty text, so an empty component pattern
  // accepts it and "*" does too.
  return protocol_.matches(address.scheme) && username_.matches(address.username) &&
         password_.matches(address.password) && hostname_.matches(address.host) &&
         port_.matches(address.port ? std::to_string(*address.port) : std::string()) &&
         pathname_.matches(address.path) && search_.matches(view(address.query)) &&
         hash_.matches(view(address.fragment));
}

}  // namespace webshell
