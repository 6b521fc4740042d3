/*
 * Works on paths as text alone, without touching the file system, so a ".." after a symlink is
 * removed by name and may not match what the kernel would do. Splitting into segments underlies
 * the other steps: joining and resolving assemble one text and leave the clean-up to
 * normalize_path, while the extension is taken from the result of basename_of.
 */
#include "builtin/path_ops.hpp"

#include <sstream>

namespace webshell::detail::builtin {
namespace {

// Empty pieces are dropped, so repeated and trailing slashes vanish. The leading slash is lost as
// well, which is why normalize_path notes beforehand whether the path is absolute.
std::vector<std::string> segments(const std::string& path) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(path);
  while (std::getline(in, part, '/')) {
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

}  // namespace

std::string normalize_path(const std::string& path) {
  const bool absolute = is_absolute_path(path);
  std::vector<std::string> kept;
  for (const std::string& part : segments(path)) {
    if (part == ".") continue;
    if (part == "..") {
      // A ".." removes the last kept name but never another "..". So "a/../../b" becomes "../b",
      // while "/../b" becomes "/b".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!absolute) {
        kept.push_back(part);
      }
      continue;
    }
    kept.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  return out.empty() ? "." : out;
}

std::string join_paths(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    // Only the first non-empty part can make the result absolute: "a" and "/b" join to "a//b",
    // which normalizes to "a/b".
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize_path(joined);
}

std::string resolve_paths(const std::vector<std::string>& parts, const std::string& base) {
  std::vector<std::string> used;
  bool absolute = false;
  // Walking from the right and inserting in front keeps the original order. For "/a", "b", "/c",
  // "d" it takes "d", then "/c", and stops, giving "/c/d".
  for (auto it = parts.rbegin(); it != parts.rend() && !absolute; ++it) {
    if (it->empty()) continue;
    used.insert(used.begin(), *it);
    absolute = is_absolute_path(*it);
  }
  if (!absolute) used.insert(used.begin(), base);
  return normalize_path(join_paths(used));
}

std::string dirname_of(const std::string& path) {
  const std::string normal = normalize_path(path);
  if (normal == "/") return "/";
  const std::size_t slash = normal.rfind('/');
  if (slash == std::string::npos) return ".";
  // The only slash is the leading one, as in "/a"; cutting there would give an empty text instead
  // of the root.
  if (slash == 0) return "/";
  return normal.substr(0, slash);
}

std::optional<std::string> extname_of(const std::string& path) {
  const std::string name = basename_of(path, std::nullopt);
  const std::size_t dot = name.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
  return name.substr(dot + 1);
}

std::string basename_of(const std::string& path, const std::optional<std::string>& ext) {
  const auto parts = segments(path);
  std::string name = parts.empty() ? "" : parts.back();
  if (ext && !ext->empty()) {
    const std::string suffix = (*ext)[0] == '.' ? *ext : "." + *ext;
    // The name must be longer than the suffix, so ".gz" with ext "gz" stays ".gz" instead of
    // becoming empty.
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      name.resize(name.size() - suffix.size());
    }
  }
  return name;
}

bool is_absolute_path(const std::string& path) { return !path.empty() && path[0] == '/'; }

}  // namespace webshell::detail::builtin
