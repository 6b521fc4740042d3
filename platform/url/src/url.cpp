// Parsing and serialising absolute addresses. The text is first brought into
// the shape the URL Standard gives it (outer blanks trimmed, tabs and line
// breaks dropped, "\" read as "/" and any number of slashes after a special
// scheme, the last "@" ending the user information); GLib's GUri then splits
// it, and each part is normalised the way the standard does.
#include <glib.h>

#include <array>
#include <vector>

#include "glib_owned.hpp"
#include "platform/url/url.hpp"

namespace platform::url {

namespace {

struct SchemeInfo {
  std::string_view scheme;
  std::optional<std::uint16_t> port;
};
constexpr std::array<SchemeInfo, 6> kSpecial{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

bool is_scheme_char(char c) { return g_ascii_isalnum(c) || c == '+' || c == '-' || c == '.'; }

bool equals_ignore_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (g_ascii_tolower(a[i]) != g_ascii_tolower(b[i])) return false;
  }
  return true;
}

bool is_single_dot(std::string_view s) { return s == "." || equals_ignore_case(s, "%2e"); }

bool is_double_dot(std::string_view s) {
  return s == ".." || equals_ignore_case(s, ".%2e") || equals_ignore_case(s, "%2e.") ||
         equals_ignore_case(s, "%2e%2e");
}

// Resolves "." and ".." segments of a path that begins with "/" and encodes
// each segment with the path set.
std::string normalise_path(std::string_view path) {
  if (path.empty()) return "/";
  std::vector<std::string_view> segments;
  std::size_t start = 1;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const bool last = slash == std::string_view::npos;
    const std::string_view segment = path.substr(start, last ? std::string_view::npos : slash - start);
    if (is_double_dot(segment)) {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (is_single_dot(segment)) {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(segment);
    }
    if (last) break;
    start = slash + 1;
  }
  std::string out;
  for (std::string_view segment : segments) {
    out += '/';
    out += percent_encode(segment, EncodeSet::path);
  }
  return out.empty() ? "/" : out;
}

struct Parts {
  std::string user, password, host, path;
  std::optional<std::string> query, fragment;
  int port = -1;
};

// GUri normalises escapes of unreserved characters ("%7E" becomes "~"),
// which the URL Standard keeps as written. Every '%' therefore goes to GUri
// as "%25" and comes back as '%'; GUri never writes a "%25" of its own,
// since no bare '%' is left for it to encode.
std::string protect_percent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '%') {
      out += "%25";
    } else {
      out += c;
    }
  }
  return out;
}

std::string restore_percent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text.compare(i, 3, "%25") == 0) i += 2;
  }
  return out;
}

std::optional<Parts> split(const std::string& text) {
  char *user = nullptr, *password = nullptr, *host = nullptr, *path = nullptr, *query = nullptr,
       *fragment = nullptr;
  int port = -1;
  GError* raw_error = nullptr;
  const auto flags = static_cast<GUriFlags>(G_URI_FLAGS_PARSE_RELAXED | G_URI_FLAGS_ENCODED |
                                            G_URI_FLAGS_HAS_PASSWORD | G_URI_FLAGS_NON_DNS);
  const gboolean ok = g_uri_split_with_user(text.c_str(), flags, nullptr, &user, &password, nullptr, &host,
                                            &port, &path, &query, &fragment, &raw_error);
  detail::GErrorPtr error(raw_error);
  detail::GString u(user), pw(password), h(host), p(path), q(query), f(fragment);
  if (!ok) return std::nullopt;
  Parts parts;
  parts.user = u ? restore_percent(u.get()) : "";
  parts.password = pw ? restore_percent(pw.get()) : "";
  parts.host = h ? restore_percent(h.get()) : "";
  parts.path = p ? restore_percent(p.get()) : "";
  if (q) parts.query = restore_percent(q.get());
  if (f) parts.fragment = restore_percent(f.get());
  parts.port = port;
  return parts;
}

void set_query_and_fragment(Url& url, const Parts& parts, EncodeSet query_set) {
  if (parts.query) url.query = percent_encode(*parts.query, query_set);
  if (parts.fragment) url.fragment = percent_encode(*parts.fragment, EncodeSet::fragment);
}

std::optional<Url> parse_special(std::string scheme, std::string_view rest) {
  const std::size_t tail_at = rest.find_first_of("?#");
  std::string head(rest.substr(0, tail_at));
  const std::string_view tail = tail_at == std::string_view::npos ? std::string_view{} : rest.substr(tail_at);
  for (char& c : head) {
    if (c == '\\') c = '/';
  }

  std::string authority, path;
  if (scheme == "file") {
    if (head.starts_with("//")) {
      const std::size_t end = head.find('/', 2);
      authority = head.substr(2, end == std::string::npos ? std::string::npos : end - 2);
      path = end == std::string::npos ? "" : head.substr(end);
    } else {
      path = head.starts_with('/') ? head : "/" + head;
    }
  } else {
    const std::size_t first = head.find_first_not_of('/');
    const std::string_view after =
        first == std::string::npos ? std::string_view{} : std::string_view(head).substr(first);
    const std::size_t end = after.find('/');
    authority = std::string(after.substr(0, end));
    path = end == std::string_view::npos ? "" : std::string(after.substr(end));
  }

  std::string userinfo, hostport = authority;
  const std::size_t at = authority.rfind('@');
  if (at != std::string::npos) {
    hostport = authority.substr(at + 1);
    for (char c : authority.substr(0, at)) {
      if (c == '@') {
        userinfo += "%40";
      } else {
        userinfo += c;
      }
    }
    if (hostport.empty()) return std::nullopt;  // credentials without a host
  }

  // GUri's relaxed mode reads ';' in the authority as the start of a path;
  // the URL Standard keeps it in the host.
  std::string protected_hostport;
  for (char c : protect_percent(hostport)) {
    if (c == ';') {
      protected_hostport += "%3B";
    } else {
      protected_hostport += c;
    }
  }
  const std::string rebuilt = scheme + "://" +
                              (at != std::string::npos ? protect_percent(userinfo) + "@" : "") +
                              protected_hostport + protect_percent(path) + protect_percent(tail);
  std::optional<Parts> parts = split(rebuilt);
  if (!parts) return std::nullopt;

  Url url;
  url.scheme = std::move(scheme);
  url.username = percent_encode(parts->user, EncodeSet::userinfo);
  url.password = percent_encode(parts->password, EncodeSet::userinfo);
  const std::string host_text = hostport.starts_with('[') ? "[" + parts->host + "]" : parts->host;
  if (host_text.empty()) {
    if (url.scheme != "file") return std::nullopt;
  } else {
    std::optional<std::string> host = parse_host(host_text);
    if (!host) return std::nullopt;
    url.host = (url.scheme == "file" && *host == "localhost") ? "" : std::move(*host);
  }
  if (parts->port >= 0) {
    if (url.scheme == "file") return std::nullopt;
    if (default_port(url.scheme) != parts->port) url.port = static_cast<std::uint16_t>(parts->port);
  }
  url.path = normalise_path(parts->path);
  set_query_and_fragment(url, *parts, EncodeSet::special_query);
  return url;
}

// Schemes without special treatment keep their host as written (an opaque
// host) and their path, apart from dot segments in a hierarchical path.
std::optional<Url> parse_other(std::string scheme, std::string_view rest) {
  std::optional<Parts> parts = split(scheme + ":" + protect_percent(rest));
  if (!parts) return std::nullopt;
  Url url;
  url.scheme = std::move(scheme);
  url.username = percent_encode(parts->user, EncodeSet::userinfo);
  url.password = percent_encode(parts->password, EncodeSet::userinfo);
  for (char c : parts->host) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || std::string_view("#/<>?@\\^|").find(c) != std::string_view::npos) {
      return std::nullopt;
    }
  }
  url.host = parts->host;
  if (parts->port >= 0) url.port = static_cast<std::uint16_t>(parts->port);
  url.path = parts->path.starts_with('/') ? normalise_path(parts->path) : parts->path;
  set_query_and_fragment(url, *parts, EncodeSet::query);
  return url;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  for (const SchemeInfo& info : kSpecial) {
    if (info.scheme == scheme) return true;
  }
  return false;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  for (const SchemeInfo& info : kSpecial) {
    if (info.scheme == scheme) return info.port;
  }
  return std::nullopt;
}

std::string parser_input(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
  std::string out;
  out.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    if (text[i] != '\t' && text[i] != '\n' && text[i] != '\r') out += text[i];
  }
  return out;
}

std::optional<Url> parse(std::string_view text) {
  const std::string input = parser_input(text);
  if (input.empty() || !g_ascii_isalpha(input[0])) return std::nullopt;
  std::size_t colon = 1;
  while (colon < input.size() && is_scheme_char(input[colon])) ++colon;
  if (colon == input.size() || input[colon] != ':') return std::nullopt;
  std::string scheme = input.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(g_ascii_tolower(c));
  const std::string_view rest = std::string_view(input).substr(colon + 1);
  if (is_special_scheme(scheme)) return parse_special(std::move(scheme), rest);
  return parse_other(std::move(scheme), rest);
}

std::string Url::origin() const {
  if (!is_special_scheme(scheme) || scheme == "file") return "null";
  std::string out = scheme + "://" + host;
  if (port) out += ":" + std::to_string(*port);
  return out;
}

std::string Url::serialize() const {
  std::string out = scheme + ":";
  if (is_special_scheme(scheme) || has_host()) {
    out += "//";
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += '@';
    }
    out += host;
    if (port) out += ":" + std::to_string(*port);
  }
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

}  // namespace platform::url
