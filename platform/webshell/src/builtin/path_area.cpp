// The path area: path arithmetic and the shell's base folders.
#include <unistd.h>

#include "builtin/area_support.hpp"
#include "builtin/base_dirs.hpp"
#include "builtin/path_ops.hpp"

namespace webshell::detail::builtin {
namespace {

// The `paths` argument: an array of strings.
std::optional<std::vector<std::string>> read_paths(const Caller& c) {
  // A part that is not a string ends the loop early, and the unequal sizes lead to the rejection.
  // An empty array is accepted: joining it gives "." and resolving it gives the working directory.
  auto value = take(c, c.call.args().value("paths"));
  if (!value) return std::nullopt;
  std::vector<std::string> out;
  if (value->is_array()) {
    for (const Json& part : *value) {
      if (!part.is_string()) break;
      out.push_back(part.get<std::string>());
    }
    if (out.size() == value->size()) return out;
  }
  c.call.reject(c.call.command() + ": argument paths must be an array of strings");
  return std::nullopt;
}

// Falls back to "/" when getcwd fails, which includes a path that does not fit the buffer, so
// path_resolve still has an absolute base.
std::string working_dir() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

}  // namespace

void path_resolve_directory(const Caller& c) {
  auto directory = take(c, c.call.args().text("directory"));
  if (!directory) return;
  auto path = take(c, c.call.args().opt_text("path"));
  if (!path) return;
  const auto base = base_dir(*directory, c.app.context.config.identifier);
  if (!base) return c.call.reject(c.call.command() + ": unknown or unset folder " + *directory);
  // A leading "/" in `path` does not replace the base: /home/u with "/x" gives /home/u/x. Without
  // a path the base is still normalized.
  c.call.resolve(*path ? join_paths({*base, **path}) : normalize_path(*base));
}

void path_resolve(const Caller& c) {
  // Purely textual apart from the working directory: the parts need not exist and symlinks are not
  // followed.
  if (auto paths = read_paths(c)) c.call.resolve(resolve_paths(*paths, working_dir()));
}

void path_normalize(const Caller& c) {
  if (auto path = take(c, c.call.args().text("path"))) c.call.resolve(normalize_path(*path));
}

void path_join(const Caller& c) {
  if (auto paths = read_paths(c)) c.call.resolve(join_paths(*paths));
}

void path_dirname(const Caller& c) {
  if (auto path = take(c, c.call.args().text("path"))) c.call.resolve(dirname_of(*path));
}

void path_extname(const Caller& c) {
  auto path = take(c, c.call.args().text("path"));
  if (!path) return;
  const auto ext = extname_of(*path);
  // A missing extension is an error to the page, not an empty text, so "README" and ".bashrc" are
  // both rejected.
  if (!ext) return c.call.reject(c.call.command() + ": the path has no extension");
  c.call.resolve(*ext);
}

void path_basename(const Caller& c) {
  auto path = take(c, c.call.args().text("path"));
  if (!path) return;
  auto ext = take(c, c.call.args().opt_text("ext"));
  if (!ext) return;
  // *ext may itself be empty, in which case the file name is returned whole. With "a.tar.gz" and
  // "gz" the answer is "a.tar".
  c.call.resolve(basename_of(*path, *ext));
}

void path_is_absolute(const Caller& c) {
  if (auto path = take(c, c.call.args().text("path"))) c.call.resolve(is_absolute_path(*path));
}

}  // namespace webshell::detail::builtin
