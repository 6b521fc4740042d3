// A first look at a JSON text's bytes, before the JSON library reads it.
#pragma once

#include <string_view>

namespace signin {

// False for bytes that the JSON library would read more loosely than JSON
// allows: a leading byte order mark, which it skips, and a NUL byte, which
// it takes for the end of the input (so "{...}\0garbage" would read as
// "{...}"). JSON text has neither; a NUL may only appear escaped in a string.
bool plain_json_bytes(std::string_view text);

}  // namespace signin
