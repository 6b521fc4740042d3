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

// Judges the folder the same way for every read and write, so that what
// one reader finds another finds too. Outside the shared temporary folder
// any folder will do. In it, the folder must be a real folder of this user;
// one with wider modes is made owner-only first. Returns the failure's text
// (a missing folder is one), or empty.
std::string secure_signin_dir(const std::filesystem::path& dir);

// Creates `dir` with its missing parents (in the shared temporary folder the
// folder itself owner-only), then secure_signin_dir. Returns the failure's
// text, or empty.
std::string prepare_signin_dir(const std::filesystem::path& dir);

}  // namespace signin
