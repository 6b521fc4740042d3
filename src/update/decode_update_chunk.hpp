// The decoder of the base64 chunks that the page sends an installer in.
#pragma once

#include <string>
#include <string_view>

#include "webshell/result.hpp"

namespace pelko {

// Standard-alphabet base64 to bytes. Tab, line feed, carriage return and
// blank are skipped; the first "=" ends the text, whatever follows it; bits
// that do not make a whole byte at the end are dropped. Any other byte fails
// with "bad base64".
webshell::Result<std::string> decode_update_chunk(std::string_view data);

}  // namespace pelko
