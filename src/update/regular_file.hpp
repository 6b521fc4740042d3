// Opening the files of the update folder without ever blocking or following
// a link, and only when they are plain files.
#pragma once

#include <string>

#include "platform/posix/unique_fd.hpp"
#include "webshell/result.hpp"

namespace pelko {

// Opens `path` with `flags` (and `mode` when it creates) but never through a
// symbolic link and never waiting: something planted in the file's place (a
// FIFO that nobody writes, a device) would otherwise hang the main thread in
// open or read. Anything that is not a regular file is refused with "not a
// regular file"; other failures give the operating system's text.
webshell::Result<platform::posix::UniqueFd> open_regular_file(const std::string& path, int flags,
                                                              unsigned mode = 0);

}  // namespace pelko
