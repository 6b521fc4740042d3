// The name the shell shows: the main window's title and the offline page's
// heading.
#pragma once

#include <string>

namespace pelko {

inline constexpr const char* persian_display_name = "\u06A9\u0648\u0631\u0644";  // "کورل"
inline constexpr const char* english_display_name = "Quorel";

// Persian when the user's UI language is Persian, else English.
std::string display_name();

}  // namespace pelko
