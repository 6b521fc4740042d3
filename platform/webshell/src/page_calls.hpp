// Texts the shell hands a page: answers to calls and scripts that deliver
// events.
#pragma once

#include <cstdint>
#include <string>

#include "webshell/app.hpp"

namespace webshell::detail {

// JSON text that is also a valid script expression: non-ASCII escaped (so
// U+2028 and U+2029 never end a line), broken UTF-8 replaced.
std::string script_json(const Json& value);

// The answer to one page call, as the page API reads it: {"ok": ..., "value": ...}.
std::string reply_text(bool ok, const Json& value);
std::string event_script(const std::string& handler, const std::string& event, std::uint64_t event_id,
                         const Json& payload);

}  // namespace webshell::detail
