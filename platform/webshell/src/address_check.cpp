#include "address_check.hpp"

#include "platform/url/url.hpp"

namespace webshell::detail {

std::optional<std::string> loadable_address(std::string_view text) {
  const auto url = platform::url::parse(text);
  if (!url) return std::nullopt;
  return url->serialize();
}

}  // namespace webshell::detail
