// The page-side API script of the window shell. It defines the page global
// `window.__PELKO_IPC__` with `invoke(command, args)` (a promise) and event
// listening, and carries the invoke key.
#pragma once

#include <string>
#include <string_view>

namespace webshell {

// The script as it ships, with a placeholder where the key goes.
std::string_view page_api_script_template();

// The script with `invoke_key` filled in; what every page receives first.
std::string page_api_script(std::string_view script_template, std::string_view invoke_key);

}  // namespace webshell
