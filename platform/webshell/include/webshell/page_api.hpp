// The page-side API script of the window shell. It defines the page global
// `window.__PELKO_IPC__` with `invoke(command, args)` (a promise) and event
// listening, and carries the invoke key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace webshell {

// The longest message text that the command channel reads, in UTF-16 code
// units (the length of the JavaScript string the page posts). Converting and
// parsing a message costs the UI process several times its size, and any
// page in a window can post one, key or no key; so a longer message is
// dropped before it is read. The largest legitimate call, an installer
// chunk of 8 MiB of base64 text with its envelope, stays well below. The
// page API script carries the same number and refuses a longer call itself.
inline constexpr std::size_t max_message_length = 16 * 1024 * 1024;

// The script as it ships, with a placeholder where the key goes.
std::string_view page_api_script_template();

// The script with `invoke_key` filled in; what every page receives first.
std::string page_api_script(std::string_view script_template, std::string_view invoke_key);

}  // namespace webshell
