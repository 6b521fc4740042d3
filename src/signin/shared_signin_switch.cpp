/*
 * Maps the environment value to on or off, keeping getenv apart from the decision; unset, empty or
 * malformed text leaves shared sign-in on.
 */
#include "signin/shared_signin_switch.hpp"

#include <cstdlib>

#include "platform/text/utf8.hpp"

namespace pelko {

bool shared_signin_enabled_for(std::optional<std::string_view> value) {
  if (!value || !platform::text::is_valid_utf8(*value)) return true;
  return platform::text::trim_white_space(*value) != "0";
}

bool shared_signin_enabled() {
  const char* value = std::getenv("PELKO_SHARED_SIGNIN");
  return shared_signin_enabled_for(value ? std::optional<std::string_view>(value) : std::nullopt);
}

}  // namespace pelko
