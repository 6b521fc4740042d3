/*
 * Picks a content type from the extension of a path's last segment, falling back to
 * application/octet-stream. The returned view refers to a string literal, so it stays valid after
 * the path is gone.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "asset_scheme.hpp"

namespace webshell::detail {

std::string_view mime_type_for(std::string_view path) {
  // The types a web front end is built from; a fixed table keeps what pages
  // get independent of the machine's MIME database.
  static constexpr std::pair<std::string_view, std::string_view> table[] = {
      {"html", "text/html"},        {"htm", "text/html"},
      {"js", "text/javascript"},    {"mjs", "text/javascript"},
      {"css", "text/css"},          {"json", "application/json"},
      {"map", "application/json"},  {"webmanifest", "application/manifest+json"},
      {"svg", "image/svg+xml"},     {"png", "image/png"},
      {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},         {"webp", "image/webp"},
      {"avif", "image/avif"},       {"ico", "image/vnd.microsoft.icon"},
      {"wasm", "application/wasm"}, {"woff", "font/woff"},
      {"woff2", "font/woff2"},      {"ttf", "font/ttf"},
      {"otf", "font/otf"},          {"txt", "text/plain"},
      {"xml", "application/xml"},   {"mp3", "audio/mpeg"},
      {"wav", "audio/wav"},         {"ogg", "audio/ogg"},
      {"mp4", "video/mp4"},         {"webm", "video/webm"},
  };
  // Cutting at the last slash first keeps a dot in a directory name from counting: "v1.2/LICENSE"
  // has no extension.
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  // Only the part after the last dot counts, so "app.min.JS" is looked up as "js". A name ending
  // in a dot gives an empty extension, which matches no entry.
  std::string extension(name.substr(dot + 1));
  // std::tolower is undefined for negative values other than EOF, hence the unsigned char
  // parameter.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [ext, type] : table) {
    if (ext == extension) return type;
  }
  return "application/octet-stream";
}

}  // namespace webshell::detail
