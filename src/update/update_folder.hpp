// The folder the installers are downloaded to: "pelko-update" in a
// temporary folder of this user's own.
#pragma once

#include <string>

#include "webshell/result.hpp"

namespace pelko {

inline constexpr const char* kUpdateFolderName = "pelko-update";

// The operating system's temporary folder: TMPDIR when set and not empty,
// otherwise /tmp.
std::string temporary_folder();

// A temporary folder that belongs to this user alone, as each user's own
// temporary folder does on Windows: the temporary folder when it is a real
// folder of this user that nobody else may write to (a per-user TMPDIR);
// otherwise this user's cache folder ($XDG_CACHE_HOME, or ~/.cache), made
// owner-only if it is missing. A shared folder such as /tmp is never used:
// every user may create names in it, so whoever comes first could take the
// update folder's name and block, or catch, everybody else's updates.
webshell::Result<std::string> user_temporary_folder();

// Creates the update folder in the user's temporary folder and returns its
// path. It must be a real folder of this user, not a symbolic link; it is
// made and kept owner-only so that nobody else can swap an installer in it.
webshell::Result<std::string> prepare_update_folder();

// The operating system's text for an error number.
std::string os_error_text(int error_number);

}  // namespace pelko
