// The length of a page's message, read without converting it.
#pragma once

#include <jsc/jsc.h>

#include <cstddef>
#include <optional>

namespace webshell::detail {

// The length of the JavaScript string `text` in UTF-16 code units, asked of
// the engine in the value's own script context, so the string is neither
// copied nor converted. Nothing when the engine does not tell.
std::optional<std::size_t> js_string_length(JSCValue* text);

}  // namespace webshell::detail
