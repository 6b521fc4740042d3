#include "platform/url/url.hpp"

namespace platform::url {

namespace {

bool in_c0_control_set(unsigned char c) { return c < 0x20 || c > 0x7e; }

bool in_set(unsigned char c, EncodeSet set) {
  if (in_c0_control_set(c)) return true;
  auto one_of = [c](std::string_view chars) {
    return chars.find(static_cast<char>(c)) != std::string_view::npos;
  };
  switch (set) {
    case EncodeSet::fragment: return one_of(" \"<>`");
    case EncodeSet::query: return one_of(" \"#<>");
    case EncodeSet::special_query: return one_of(" \"#<>'");
    case EncodeSet::path: return one_of(" \"#<>?`{}");
    case EncodeSet::userinfo: return one_of(" \"#<>?`{}/:;=@[\\]^|");
  }
  return false;
}

}  // namespace

std::string percent_encode(std::string_view text, EncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (in_set(c, set)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0f];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace platform::url
