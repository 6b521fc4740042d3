#include "signature_packets.hpp"

#include <glib.h>

#include <cstdint>
#include <memory>

namespace platform::openpgp::detail {
namespace {

constexpr std::string_view kBegin = "-----BEGIN PGP SIGNATURE-----";
constexpr std::string_view kEnd = "-----END PGP SIGNATURE-----";
constexpr unsigned kSignaturePacket = 2;
constexpr unsigned kMarkerPacket = 10;
constexpr unsigned kBinaryDocumentSignature = 0x00;

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool is_base64_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
         c == '=';
}

// The body of the one armor block that `text` is: header lines up to the
// first empty line, base64 lines, an optional "=" checksum line, the end
// line, and nothing after it.
std::optional<std::string> dearmor(std::string_view text) {
  text = trim(text);
  if (!text.starts_with(kBegin) || !text.ends_with(kEnd)) return std::nullopt;
  std::string_view rest = text.substr(kBegin.size(), text.size() - kBegin.size() - kEnd.size());
  const auto begin_line_end = rest.find('\n');
  if (begin_line_end == std::string_view::npos || !trim(rest.substr(0, begin_line_end)).empty())
    return std::nullopt;
  rest.remove_prefix(begin_line_end + 1);
  std::string base64;
  bool in_body = false;
  bool checksum_seen = false;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = trim(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!in_body) {
      if (line.empty() && base64.empty()) in_body = true;  // headers end at the first empty line
      continue;
    }
    if (line.empty()) continue;
    if (checksum_seen) return std::nullopt;
    if (line.front() == '=') {
      checksum_seen = true;
      continue;
    }
    for (const char c : line)
      if (!is_base64_char(c)) return std::nullopt;
    base64.append(line);
  }
  if (base64.empty() || base64.size() % 4 != 0) return std::nullopt;
  gsize size = 0;
  const std::unique_ptr<guchar, decltype(&g_free)> bytes(g_base64_decode(base64.c_str(), &size), g_free);
  if (!bytes || size == 0) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// The length of the packet body at `at` (after its tag byte), moving `at`
// past the length octets; none for partial or missing lengths.
std::optional<std::uint64_t> body_length(std::string_view data, std::size_t& at, unsigned tag_byte) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
  const auto take = [&](std::size_t count) -> std::optional<std::uint64_t> {
    if (at + count > data.size()) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = (value << 8) | byte(at + i);
    at += count;
    return value;
  };
  if ((tag_byte & 0x40) == 0) {  // the old format: the length type is in the tag byte
    switch (tag_byte & 0x03) {
      case 0: return take(1);
      case 1: return take(2);
      case 2: return take(4);
      default: return std::nullopt;  // of indeterminate length
    }
  }
  const auto first = take(1);
  if (!first) return std::nullopt;
  if (*first < 192) return *first;
  if (*first < 224) {
    const auto second = take(1);
    if (!second) return std::nullopt;
    return ((*first - 192) << 8) + *second + 192;
  }
  if (*first == 255) return take(4);
  return std::nullopt;  // partial lengths belong to data packets, not to signatures
}

}  // namespace

std::optional<std::string> binary_signature_packets(std::string_view signature, std::string& why) {
  std::string packets;
  if (trim(signature).starts_with("-----")) {
    auto body = dearmor(signature);
    if (!body) {
      why = "the signature is not one armored OpenPGP signature";
      return std::nullopt;
    }
    packets = std::move(*body);
  } else {
    packets = std::string(signature);
  }
  bool signed_once = false;
  for (std::size_t at = 0; at < packets.size();) {
    const unsigned tag_byte = static_cast<unsigned char>(packets[at++]);
    if ((tag_byte & 0x80) == 0) {
      why = "the signature is not OpenPGP data";
      return std::nullopt;
    }
    const unsigned tag = (tag_byte & 0x40) ? (tag_byte & 0x3F) : ((tag_byte >> 2) & 0x0F);
    const auto length = body_length(packets, at, tag_byte);
    if (!length || *length > packets.size() - at) {
      why = "the signature is cut short";
      return std::nullopt;
    }
    const std::string_view body = std::string_view(packets).substr(at, *length);
    at += *length;
    if (tag == kMarkerPacket) continue;
    if (tag != kSignaturePacket || body.size() < 3) {
      why = "the signature holds more than signatures";
      return std::nullopt;
    }
    // Version 3 keeps the class after a length octet, later versions at once.
    const unsigned version = static_cast<unsigned char>(body[0]);
    const unsigned signature_class = static_cast<unsigned char>(version == 3 ? body[2] : body[1]);
    if (signature_class != kBinaryDocumentSignature) {
      why = "the signature is not one of the exact bytes (it was made in text mode or for another purpose)";
      return std::nullopt;
    }
    signed_once = true;
  }
  if (!signed_once) {
    why = "the file carries no signature";
    return std::nullopt;
  }
  return packets;
}

}  // namespace platform::openpgp::detail
