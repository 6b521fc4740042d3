// Page-side texts that the shell injects into its windows or shows in them,
// embedded in the program when it is built.
#pragma once

#include <string_view>

namespace pelko::web {

// The bridge script: the last piece of every window's initialization script.
std::string_view bridge_script();

// The offline page, with the placeholders {0} (heading), {1} (error line) and
// {2} (retry address, already quoted for a script string).
std::string_view offline_page_template();

}  // namespace pelko::web
