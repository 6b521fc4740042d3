// Notices of the sign-in library about conditions that do not fail an
// operation but that whoever looks after the machine should hear of. The
// library does not write them anywhere itself: the program hands in the sink
// (the shell's sign-in log).
#pragma once

#include <string_view>

namespace signin {

using NoticeSink = void (*)(std::string_view message);

// Where notices go from now on; null drops them (the default).
void set_notice_sink(NoticeSink sink);

// Sends `message` to the sink, if any.
void notice(std::string_view message);

}  // namespace signin
