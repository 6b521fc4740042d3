// The strict reader of the shared record's text. Other applications write
// the record too, so the reader accepts exactly the forms they may write (an
// object with the keys in any order, or an array) and nothing looser: a
// known key twice, a fraction or null where an integer belongs, or any text
// after the value gives no record.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "signin/json_bytes.hpp"
#include "signin/shared_record.hpp"

namespace signin {
namespace {

using json = nlohmann::json;

enum class Field { v, user_id, refresh_token, updated_at, other };

Field field_named(const std::string& key) {
  if (key == "v") return Field::v;
  if (key == "user_id") return Field::user_id;
  if (key == "refresh_token") return Field::refresh_token;
  if (key == "updated_at") return Field::updated_at;
  return Field::other;
}

// Array elements come in the record's field order.
constexpr Field kArrayFields[] = {Field::v, Field::user_id, Field::refresh_token, Field::updated_at};

class RecordSax {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  // The record, once the top-level value has closed and every required
  // field came.
  std::optional<SharedRecord> result() const {
    if (!closed_) return std::nullopt;
    if (top_ == Top::array && elements_ < 3) return std::nullopt;
    if (!seen_[index(Field::v)] || !seen_[index(Field::user_id)] || !seen_[index(Field::refresh_token)]) {
      return std::nullopt;
    }
    return record_;
  }

  bool null() { return scalar(Value::other); }
  bool boolean(bool) { return scalar(Value::other); }
  bool number_float(number_float_t, const string_t&) { return scalar(Value::other); }
  bool binary(binary_t&) { return false; }

  bool number_integer(number_integer_t n) {
    integer_ = n;
    return scalar(Value::integer);
  }
  bool number_unsigned(number_unsigned_t n) {
    if (n > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
      return scalar(Value::other);
    }
    integer_ = static_cast<std::int64_t>(n);
    return scalar(Value::integer);
  }
  bool string(string_t& s) {
    string_ = &s;
    return scalar(Value::string);
  }

  bool start_object(std::size_t) { return open(Top::object); }
  bool start_array(std::size_t) { return open(Top::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t& k) {
    if (depth_ != 1) return true;  // a key inside a skipped value
    pending_ = field_named(k);
    if (pending_ == Field::other) return true;
    if (seen_[index(pending_)]) return false;  // a known key twice
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  enum class Top { none, object, array };
  enum class Value { integer, string, other };

  static std::size_t index(Field f) { return static_cast<std::size_t>(f); }

  // The field that a value at depth 1 belongs to; none after the fourth
  // array element.
  std::optional<Field> next_field() {
    if (top_ == Top::object) return pending_;
    if (elements_ >= 4) return std::nullopt;
    return kArrayFields[elements_++];
  }

  bool open(Top kind) {
    if (depth_ == 0) {
      if (closed_) return false;
      top_ = kind;
    } else if (depth_ == 1) {
      // A container is never a record field's value; under an unknown key
      // it is skipped.
      const std::optional<Field> f = next_field();
      if (!f || *f != Field::other) return false;
    }
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    if (depth_ == 0) closed_ = true;
    return true;
  }

  bool scalar(Value kind) {
    if (depth_ == 0) return false;  // the text is not an object or array
    if (depth_ > 1) return true;    // inside a skipped value
    const std::optional<Field> f = next_field();
    if (!f) return false;
    if (*f == Field::other) return true;
    seen_[index(*f)] = true;
    switch (*f) {
      case Field::v:
        if (kind != Value::integer || integer_ < 0 || integer_ > 255) return false;
        record_.v = static_cast<std::uint8_t>(integer_);
        return true;
      case Field::user_id:
        if (kind != Value::string) return false;
        record_.user_id = std::move(*string_);
        return true;
      case Field::refresh_token:
        if (kind != Value::string) return false;
        record_.refresh_token = std::move(*string_);
        return true;
      case Field::updated_at:
        if (kind != Value::integer) return false;
        record_.updated_at = integer_;
        return true;
      case Field::other: return true;
    }
    return false;
  }

  Top top_ = Top::none;
  int depth_ = 0;
  bool closed_ = false;
  std::size_t elements_ = 0;
  Field pending_ = Field::other;
  bool seen_[4] = {false, false, false, false};
  std::int64_t integer_ = 0;
  string_t* string_ = nullptr;
  SharedRecord record_{1, {}, {}, 0};
};

}  // namespace

std::optional<SharedRecord> parse_shared_record(std::string_view text) {
  if (!plain_json_bytes(text)) return std::nullopt;
  RecordSax sax;
  // Strict: after the value only JSON white space may follow.
  if (!json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, true, false)) {
    return std::nullopt;
  }
  std::optional<SharedRecord> record = sax.result();
  if (!record || !shared_record_is_valid(*record)) return std::nullopt;
  return record;
}

}  // namespace signin
