// Reading the JSON text of a page's message.
#pragma once

#include <string>
#include <string_view>

#include "webshell/app.hpp"

namespace webshell::detail {

// The text with every escaped lone surrogate ("\ud800" without its partner,
// as JSON.stringify writes a broken pair) replaced by "\ufffd". Everything
// else, well-formed pairs included, is copied unchanged.
std::string replace_lone_surrogate_escapes(std::string_view json);

// Parses a message. A text that only fails because a string holds a lone
// surrogate is read with U+FFFD in its place, as the engine's own conversion
// to UTF-8 does, so such a call is answered rather than dropped. A discarded
// value when the text is no JSON at all.
Json parse_message_text(std::string_view json);

}  // namespace webshell::detail
