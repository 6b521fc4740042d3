// The one check of the addresses that windows open and navigate to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace webshell::detail {

// The address as the engine is to load it: the URL Standard's serialisation
// of `text`, or none when `text` is no URL. The shell's callers check their
// addresses with the same parser, so whatever they accept loads here; a
// stricter reading (RFC 3986 refuses a bare "%" or an escape that is no
// UTF-8) would turn an accepted address into a window that never opens.
std::optional<std::string> loadable_address(std::string_view text);

}  // namespace webshell::detail
