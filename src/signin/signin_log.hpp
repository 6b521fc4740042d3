// The sign-in log: one plain line on standard error per event.
#pragma once

#include <string>
#include <string_view>

namespace pelko {

// "[pelko-signin] " + message + "\n".
std::string signin_log_line(std::string_view message);

// Writes one sign-in log line to standard error under the stream's lock, so
// lines from different threads never interleave. Never fails the caller:
// with no standard error attached the line is dropped.
void signin_log(std::string_view message);

}  // namespace pelko
