/*
 * Maps folder names to path strings, drawing on GLib's user folders, the location of the running
 * executable and the application identifier. base_dir holds the whole mapping, and own_dirs calls
 * it again for the names that make up the application's own folders. A name remapped here can
 * therefore also change which files the image area may read. Nothing here creates a folder or
 * checks that it exists.
 */
#include "builtin/base_dirs.hpp"

#include <glib.h>

#include <filesystem>

#include "builtin/path_ops.hpp"

namespace webshell::detail::builtin {
namespace {

// GLib answers null for a user folder that is not configured, which becomes none. The returned
// text belongs to GLib, so it is copied.
std::optional<std::string> special(GUserDirectory which) {
  const char* dir = g_get_user_special_dir(which);
  if (dir == nullptr) return std::nullopt;
  return std::string(dir);
}

// The empty check matters because join_paths skips empty parts: without it an empty identifier
// would turn "app_data" into the data folder shared by all applications.
std::optional<std::string> in(const char* root, const std::string& child) {
  if (root == nullptr || child.empty()) return std::nullopt;
  return join_paths({root, child});
}

// The folder that holds the running executable: its bundled resources.
std::optional<std::string> resource_dir() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return exe.parent_path().string();
}

}  // namespace

std::optional<std::string> base_dir(std::string_view d, const std::string& id) {
  if (d == "home") return std::string(g_get_home_dir());
  if (d == "cache") return std::string(g_get_user_cache_dir());
  if (d == "config") return std::string(g_get_user_config_dir());
  if (d == "data" || d == "local_data") return std::string(g_get_user_data_dir());
  if (d == "runtime") return std::string(g_get_user_runtime_dir());
  if (d == "temp") return std::string(g_get_tmp_dir());
  if (d == "audio") return special(G_USER_DIRECTORY_MUSIC);
  if (d == "desktop") return special(G_USER_DIRECTORY_DESKTOP);
  if (d == "document") return special(G_USER_DIRECTORY_DOCUMENTS);
  if (d == "download") return special(G_USER_DIRECTORY_DOWNLOAD);
  if (d == "picture") return special(G_USER_DIRECTORY_PICTURES);
  if (d == "public") return special(G_USER_DIRECTORY_PUBLIC_SHARE);
  if (d == "template") return special(G_USER_DIRECTORY_TEMPLATES);
  if (d == "video") return special(G_USER_DIRECTORY_VIDEOS);
  if (d == "font") return in(g_get_user_data_dir(), "fonts");
  if (d == "executable") return join_paths({g_get_home_dir(), ".local/bin"});
  if (d == "resource") return resource_dir();
  if (d == "app_config") return in(g_get_user_config_dir(), id);
  if (d == "app_data" || d == "app_local_data") return in(g_get_user_data_dir(), id);
  if (d == "app_cache") return in(g_get_user_cache_dir(), id);
  // Logs sit below the data folder, so a missing identifier must be caught before *data is read.
  if (d == "app_log") {
    const auto data = in(g_get_user_data_dir(), id);
    if (!data) return std::nullopt;
    return join_paths({*data, "logs"});
  }
  return std::nullopt;
}

std::vector<std::string> own_dirs(const std::string& identifier) {
  std::vector<std::string> out;
  // Folders that cannot be resolved are left out, so with an empty identifier at most the resource
  // folder remains.
  for (const char* name : {"resource", "app_config", "app_data", "app_cache"}) {
    if (auto dir = base_dir(name, identifier)) out.push_back(std::move(*dir));
  }
  return out;
}

}  // namespace webshell::detail::builtin
