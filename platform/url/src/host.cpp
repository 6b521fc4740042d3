// The host parser of the URL Standard for special schemes: IPv6 literals,
// domains (percent-decoded, IDNA-mapped to ASCII) and IPv4 addresses in every
// notation the standard accepts (decimal, octal, hex, fewer than four parts).
#include <gio/gio.h>
#include <idn2.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "glib_owned.hpp"
#include "platform/url/url.hpp"

namespace platform::url {

namespace {

bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) > 0x7f) return false;
  }
  return true;
}

bool is_forbidden_domain_code_point(unsigned char c) {
  if (c <= 0x20 || c == 0x7f) return true;
  return std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
}

// Keeps empty parts, so "1.2." gives "1", "2" and "". The result has at least one part even for
// empty text, which lets callers use back() unchecked.
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = s.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, dot - start));
    start = dot + 1;
  }
}

// One part of an IPv4 address; none when it is no number in its radix.
// Values beyond 32 bits are clamped, which every caller rejects anyway.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  unsigned radix = 10;
  // A bare "0x" counts as zero, since no digits are left for the loop. A single "0" stays decimal,
  // and "08" fails because 8 is no octal digit.
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : part) {
    const int xdigit = g_ascii_xdigit_value(c);
    if (xdigit < 0) return std::nullopt;
    const auto digit = static_cast<unsigned>(xdigit);
    if (digit >= radix) return std::nullopt;
    value = value * radix + digit;
    // Clamping at each digit keeps the next multiplication far from 64-bit overflow, while the
    // value stays above the largest limit in parse_ipv4, 2^32.
    if (value > (std::uint64_t{1} << 40)) value = std::uint64_t{1} << 40;
  }
  return value;
}

bool ends_in_a_number(std::string_view host) {
  std::vector<std::string_view> parts = split_dots(host);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (last.empty()) return false;
  // All-digit text counts even when it is no valid number: "09" fails as octal, yet must send the
  // host to parse_ipv4 to be rejected there instead of passing as a domain.
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && c >= '0' && c <= '9';
  return all_digits || parse_ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4(std::string_view host) {
  std::vector<std::string_view> parts = split_dots(host);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // The last part fills all bytes the earlier ones leave. "192.168.257" has three parts, so the
  // limit is 2^16 and 257 spreads over two bytes, giving 192.168.1.1. There are one to four
  // numbers here, so the shift is 8 to 32.
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!out.empty()) out += '.';
    out += std::to_string((address >> shift) & 0xff);
  }
  return out;
}

// IPv6 text without brackets, parsed by GLib and serialised as the URL
// Standard does: lower-case hex, the first longest run of two or more zero
// pieces written as "::", embedded IPv4 notation never used.
std::optional<std::string> parse_ipv6(std::string_view text) {
  if (text.find('%') != std::string_view::npos) return std::nullopt;  // zone ids are not allowed
  const std::string copy(text);
  GInetAddress* address = g_inet_address_new_from_string(copy.c_str());
  if (address == nullptr) return std::nullopt;
  std::optional<std::string> out;
  if (g_inet_address_get_family(address) == G_SOCKET_FAMILY_IPV6) {
    const guint8* bytes = g_inet_address_to_bytes(address);
    std::array<unsigned, 8> pieces{};
    for (std::size_t i = 0; i < 8; ++i) pieces[i] = (unsigned{bytes[2 * i]} << 8) | bytes[2 * i + 1];
    // A start of 8 means no run was found, as the output loop never reaches that index.
    std::size_t best_start = 8, best_len = 0;
    for (std::size_t i = 0; i < 8;) {
      std::size_t j = i;
      while (j < 8 && pieces[j] == 0) ++j;
      // The strict comparison keeps the first of two equally long runs.
      if (j - i > best_len && j - i >= 2) {
        best_start = i;
        best_len = j - i;
      }
      i = (j == i) ? i + 1 : j;
    }
    std::string s = "[";
    char buf[8];
    for (std::size_t i = 0; i < 8; ++i) {
      if (i == best_start) {
        // After an earlier piece its own ":" is already written, so one more completes the "::".
        // For 2001:db8::1 the run starts at piece 2 with length 5; `i` becomes 6, and the loop's
        // increment moves on to piece 7.
        s += (i == 0) ? "::" : ":";
        i += best_len - 1;
        continue;
      }
      std::snprintf(buf, sizeof buf, "%x", pieces[i]);
      s += buf;
      if (i != 7) s += ':';
    }
    s += ']';
    out = std::move(s);
  }
  g_object_unref(address);
  return out;
}

std::optional<std::string> domain_to_ascii(const std::string& domain) {
  if (is_ascii(domain)) {
    std::string out = domain;
    for (char& c : out) c = static_cast<char>(g_ascii_tolower(c));
    return out;
  }
  char* ascii = nullptr;
  // Nontransitional mapping keeps letters such as the German sharp s distinct instead of turning
  // them into "ss". The input is brought to NFC first. libidn2 allocates the result, which is
  // released with free on both paths.
  const int rc = idn2_to_ascii_8z(domain.c_str(), &ascii, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
  if (rc != IDN2_OK || ascii == nullptr) {
    std::free(ascii);
    return std::nullopt;
  }
  std::string out(ascii);
  std::free(ascii);
  for (char& c : out) c = static_cast<char>(g_ascii_tolower(c));
  return out;
}

}  // namespace

// Order matters: escapes are decoded first, then the name is mapped to ASCII, and only the result
// is checked for forbidden characters. So "a%2Fb" is rejected for its decoded "/", and "a%2520b"
// for the "%" that remains after the single decoding. Bracketed text skips these steps.
std::optional<std::string> parse_host(std::string_view text) {
  if (!text.empty() && text.front() == '[') {
    if (text.size() < 2 || text.back() != ']') return std::nullopt;
    return parse_ipv6(text.substr(1, text.size() - 2));
  }
  const std::string copy(text);
  detail::GString decoded(g_uri_unescape_string(copy.c_str(), nullptr));
  // The decoded bytes must be UTF-8 before domain_to_ascii hands them to libidn2, which expects
  // that encoding.
  if (!decoded || !g_utf8_validate(decoded.get(), -1, nullptr)) return std::nullopt;
  std::optional<std::string> ascii = domain_to_ascii(decoded.get());
  if (!ascii || ascii->empty()) return std::nullopt;
  for (char c : *ascii) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return std::nullopt;
  }
  // The last part alone decides, and there is no way back to a domain: "foo.1" goes to parse_ipv4
  // and fails, while "1.com" stays a name.
  if (ends_in_a_number(*ascii)) return parse_ipv4(*ascii);
  return ascii;
}

}  // namespace platform::url
