// The base folders that the path area resolves and the image area may read
// from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace webshell::detail::builtin {

// The folder named `directory` ("home", "cache", "app_data", ... ) for the
// application `identifier`; none for an unknown name or an unset folder.
std::optional<std::string> base_dir(std::string_view directory, const std::string& identifier);

// The application's own folders: resources and its data, config and cache.
std::vector<std::string> own_dirs(const std::string& identifier);

}  // namespace webshell::detail::builtin
