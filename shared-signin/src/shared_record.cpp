#include "signin/shared_record.hpp"

#include <cstdio>

#include "signin/clock.hpp"

namespace signin {
namespace {

bool is_alnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool user_id_is_valid(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (unsigned char c : id) {
    if (!is_alnum(c) && c != '-' && c != '_') return false;
  }
  return true;
}

bool refresh_token_is_valid(std::string_view token) {
  return token.size() >= 16 && token.size() <= 4096 && !token_has_invalid_char(token);
}

// Standard JSON string escaping: quote, backslash and control characters; a
// solidus stays as it is.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace

bool token_has_invalid_char(std::string_view text) {
  for (unsigned char c : text) {
    if (is_alnum(c)) continue;
    switch (c) {
      case '+':
      case '-':
      case '.':
      case '/':
      case '=':
      case '_':
      case '~': continue;
      default: return true;
    }
  }
  return false;
}

bool shared_record_is_valid(const SharedRecord& record) {
  return record.v == 1 && user_id_is_valid(record.user_id) && refresh_token_is_valid(record.refresh_token);
}

std::optional<SharedRecord> shared_record_new(std::string_view user_id, std::string_view refresh_token) {
  if (!user_id_is_valid(user_id) || !refresh_token_is_valid(refresh_token)) return std::nullopt;
  return SharedRecord{1, std::string(user_id), std::string(refresh_token), now_unix_millis()};
}

std::string shared_record_to_json(const SharedRecord& record) {
  std::string out;
  out.reserve(72 + record.user_id.size() + record.refresh_token.size());
  out += "{\"v\":";
  out += std::to_string(record.v);
  out += ",\"user_id\":";
  append_json_string(out, record.user_id);
  out += ",\"refresh_token\":";
  append_json_string(out, record.refresh_token);
  out += ",\"updated_at\":";
  out += std::to_string(record.updated_at);
  out += '}';
  return out;
}

}  // namespace signin
