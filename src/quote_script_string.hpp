// Writing a text as a string literal of the page's scripting language, for
// the scripts the shell gives its pages.
#pragma once

#include <string>
#include <string_view>

namespace pelko {

// `text` (UTF-8) as a double-quoted script string literal whose value is
// exactly `text`. Backslash, double quote, tab, CR, LF and NUL get their short
// escapes; controls, format characters, unassigned code points, line and
// paragraph separators and combining marks get \u{hex}; everything else,
// the single quote included, stays as it is. Invalid UTF-8 is read as
// U+FFFD, since a script string cannot hold it.
std::string quote_script_string(std::string_view text);

}  // namespace pelko
