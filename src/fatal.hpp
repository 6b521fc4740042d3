// Internal fatal errors: the message goes to standard error and the process
// ends at once; nothing unwinds and no clean-up runs.
#pragma once

#include <string_view>

namespace pelko {

[[noreturn]] void fatal(std::string_view message);

}  // namespace pelko
