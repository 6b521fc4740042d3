// Path arithmetic of the path area, on POSIX paths.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace webshell::detail::builtin {

// "." for an empty path; ".." steps kept where nothing precedes them and
// dropped at the root; no trailing "/" except the root itself.
std::string normalize_path(const std::string& path);
std::string join_paths(const std::vector<std::string>& parts);
// From the right, up to the first absolute part; `base` in front when no
// part is absolute.
std::string resolve_paths(const std::vector<std::string>& parts, const std::string& base);
std::string dirname_of(const std::string& path);
// The extension without its dot; none when the file name has none.
std::optional<std::string> extname_of(const std::string& path);
// The file name, without `ext` (given with or without its dot) when it ends so.
std::string basename_of(const std::string& path, const std::optional<std::string>& ext);
bool is_absolute_path(const std::string& path);

}  // namespace webshell::detail::builtin
