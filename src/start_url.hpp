// The built-in panel address and the start address chosen at start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelko {

// The built-in panel address: the service's base address followed by the
// panel's path and query.
const std::string& default_start_url();

// The start address for the given process arguments (program path first): the
// first argument exactly as typed when it is an https address on the panel's
// host, otherwise a copy of the built-in panel address.
std::string choose_start_url(const std::vector<std::string>& args);

// The process arguments as collected at start, read again by callers that
// need them after the argument list was dropped.
void remember_process_arguments(std::vector<std::string> args);
const std::vector<std::string>& process_arguments();

}  // namespace pelko
