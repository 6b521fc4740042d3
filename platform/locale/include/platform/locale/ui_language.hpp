// The user's UI language, taken from the locale environment.
#pragma once

#include <string>
#include <string_view>

namespace platform::locale {

// The user's first UI language as GLib orders the locale variables
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), for example "fa_IR.UTF-8"; "C" when
// none is set.
std::string first_ui_language();

// True when `language` (a locale name such as "fa", "fa_IR" or
// "fa_IR.UTF-8") is Persian: its language part before any "_", "." or "@"
// is exactly "fa".
bool is_persian(std::string_view language);

// True when the user's first UI language is Persian.
bool ui_language_is_persian();

}  // namespace platform::locale
