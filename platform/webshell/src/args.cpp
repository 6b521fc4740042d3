// The argument reader of page commands. Each kind reads one key of the
// payload object; a payload that is no object has no keys.
#include <cmath>
#include <limits>

#include "webshell/app.hpp"

namespace webshell {
namespace {

const Json* find(const Json* payload, std::string_view key) {
  if (payload == nullptr || !payload->is_object()) return nullptr;
  const auto it = payload->find(key);
  return it == payload->end() ? nullptr : &*it;
}

bool absent(const Json* value) { return value == nullptr || value->is_null(); }

}  // namespace

Error Args::error(std::string_view key, std::string_view why) const {
  return Error{command_ + ": argument " + std::string(key) + " " + std::string(why)};
}

Result<std::string> Args::text(std::string_view key) const {
  const Json* value = find(payload_, key);
  if (absent(value)) return error(key, "is missing");
  if (!value->is_string()) return error(key, "must be a string");
  return value->get<std::string>();
}

Result<std::optional<std::string>> Args::opt_text(std::string_view key) const {
  const Json* value = find(payload_, key);
  if (absent(value)) return std::optional<std::string>();
  if (!value->is_string()) return error(key, "must be a string");
  return std::optional<std::string>(value->get<std::string>());
}

Result<std::optional<double>> Args::opt_number(std::string_view key) const {
  const Json* value = find(payload_, key);
  if (absent(value)) return std::optional<double>();
  if (!value->is_number()) return error(key, "must be a number");
  return std::optional<double>(value->get<double>());
}

Result<std::optional<std::uint64_t>> Args::opt_whole(std::string_view key) const {
  const Json* value = find(payload_, key);
  if (absent(value)) return std::optional<std::uint64_t>();
  if (value->is_number_unsigned()) return std::optional<std::uint64_t>(value->get<std::uint64_t>());
  if (value->is_number_integer()) return error(key, "must not be negative");
  if (value->is_number_float()) {
    // A whole number written with a fraction part or an exponent ("3.0",
    // "1e3") is still whole; 2^64 and above do not fit.
    const double d = value->get<double>();
    if (d < 0) return error(key, "must not be negative");
    if (d != std::floor(d)) return error(key, "must be a whole number");
    if (d >= 18446744073709551616.0) return error(key, "is too large");
    return std::optional<std::uint64_t>(static_cast<std::uint64_t>(d));
  }
  return error(key, "must be a whole number");
}

Result<std::optional<bool>> Args::opt_bool(std::string_view key) const {
  const Json* value = find(payload_, key);
  if (absent(value)) return std::optional<bool>();
  if (!value->is_boolean()) return error(key, "must be true or false");
  return std::optional<bool>(value->get<bool>());
}

Result<Json> Args::value(std::string_view key) const {
  const Json* value = find(payload_, key);
  if (value == nullptr) return error(key, "is missing");
  return *value;
}

}  // namespace webshell
