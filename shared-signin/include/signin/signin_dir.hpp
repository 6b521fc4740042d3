// The per-user sign-in folder that the maker's desktop applications share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace signin {

// PELKO_SIGNIN_DIR when set and not empty; otherwise XDG_RUNTIME_DIR (or
// the temporary folder) joined with "pelko-signin-" and 8 lower-case hex
// digits of signin_dir_hash of HOME.
std::filesystem::path signin_dir();

// The low 32 bits of the 64-bit FNV-1a hash of `bytes`.
std::uint32_t signin_dir_hash(std::string_view bytes);

// The system temporary folder: TMPDIR when set and not empty, else /tmp.
std::filesystem::path system_temp_dir();

// True when `dir` lies directly in the system temporary folder, where any
// local user can create a folder of the same predictable name.
bool in_shared_temp_dir(const std::filesystem::path& dir);

// Creates `dir` with its missing parents. In the shared temporary folder the
// folder itself is made owner-only, and one that is a symbolic link, not a
// folder or another user's is refused. Returns the failure's text, or empty.
std::string prepare_signin_dir(const std::filesystem::path& dir);

// True when `dir` may be read: always, except in the shared temporary folder
// where it must exist as a real folder of this user.
bool signin_dir_is_trusted(const std::filesystem::path& dir);

}  // namespace signin
