// Opening the files of the update folder without ever blocking or following
// a link, and only when they are plain files.
#pragma once

#include <string>

#include "platform/posix/unique_fd.hpp"
#include "webshell/result.hpp"

namespace pelko {

// Opens `path` with `flags` (and `mode` when it creates) as
// platform::posix::open_regular_file does: never through a link, never
// waiting. Anything that is not a regular file is refused with "not a
// regular file"; other failures give the operating system's text.
webshell::Result<platform::posix::UniqueFd> open_regular_file(const std::string& path, int flags,
                                                              unsigned mode = 0);

}  // namespace pelko
