// The shell's built-in command areas ("plugin:<area>|<command>").
#pragma once

#include <string_view>

#include "webshell/app.hpp"

namespace webshell::detail::builtin {

// Runs `name` ("<area>|<command>") for `call`, on the main thread. False when
// no area has such a command.
bool dispatch(const Invoke& call, std::string_view name);

}  // namespace webshell::detail::builtin
