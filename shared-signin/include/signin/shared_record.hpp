// The sign-in record that the maker's desktop applications share, its JSON
// text and its validation. The text format and the rules are an interface
// between processes: every application of the family reads and writes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace signin {

struct SharedRecord {
  std::uint8_t v = 1;
  std::string user_id;          // 1 to 64 of A-Z a-z 0-9 - _
  std::string refresh_token;    // 16 to 4096 of A-Z a-z 0-9 + - . / = _ ~
  std::int64_t updated_at = 0;  // Unix milliseconds; carried, never tested

  friend bool operator==(const SharedRecord&, const SharedRecord&) = default;
};

// True as soon as one byte lies outside A-Z a-z 0-9 + - . / = _ ~.
bool token_has_invalid_char(std::string_view text);

bool shared_record_is_valid(const SharedRecord& record);

// A new valid record stamped with now_unix_millis, or none when a value
// breaks the rules.
std::optional<SharedRecord> shared_record_new(std::string_view user_id, std::string_view refresh_token);

// Compact JSON, keys v, user_id, refresh_token, updated_at in this order.
std::string shared_record_to_json(const SharedRecord& record);

// The strict reader: an object (keys in any order, each known key once,
// other keys skipped, updated_at optional) or an array of three or four
// elements; only JSON white space after the value. None when the text
// does not read or the record it holds is not valid.
std::optional<SharedRecord> parse_shared_record(std::string_view text);

}  // namespace signin
