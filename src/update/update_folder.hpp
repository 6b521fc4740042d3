// The folder the installers are downloaded to: "pelko-update" under the
// temporary folder.
#pragma once

#include <string>

#include "webshell/result.hpp"

namespace pelko {

inline constexpr const char* kUpdateFolderName = "pelko-update";

// The operating system's temporary folder: TMPDIR when set and not empty,
// otherwise /tmp.
std::string temporary_folder();

// Creates the update folder (and missing parents) and returns its path. The
// name is predictable and the temporary folder is shared, so the folder must
// be a real folder of this user, not a symbolic link; it is made and kept
// owner-only so nobody else can swap an installer between its check and its
// start.
webshell::Result<std::string> prepare_update_folder();

// The operating system's text for an error number.
std::string os_error_text(int error_number);

}  // namespace pelko
