/*
 * Turns a file name sent by the page into a plain installer name, and tells installers and their
 * signatures apart by their endings. Sanitising relies on the signature test for its length limit,
 * and that test relies on the table of installer kinds.
 */
#include "installer_name.hpp"

#include <array>
#include <utility>

namespace pelko {
namespace {

constexpr std::size_t kMaxNameBytes = 128;

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// The order counts: dots are trimmed after filtering, since filtering can bring a dot to the edge.
// "x/ .a b.deb." becomes ".ab.deb." and then "ab.deb".
webshell::Result<std::string> sanitize_installer_name(std::string_view filename) {
  const std::size_t last_step = filename.find_last_of("/\\");
  if (last_step != std::string_view::npos) filename.remove_prefix(last_step + 1);
  std::string name;
  for (const char c : filename)
    if (is_name_char(c)) name.push_back(c);
  const std::size_t first = name.find_first_not_of('.');
  if (first == std::string::npos) return webshell::Error{"bad installer name"};
  name = name.substr(first, name.find_last_not_of('.') - first + 1);
  // 128 bytes for an installer, 132 for a name such as "a.deb.sig".
  const std::size_t limit = kMaxNameBytes + (is_installer_signature_name(name) ? kSignatureEnding.size() : 0);
  if (name.size() > limit) return webshell::Error{"bad installer name"};
  return name;
}

std::optional<InstallerKind> installer_kind(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, InstallerKind>, 4> endings{{
      {".exe", InstallerKind::exe},
      {".msi", InstallerKind::msi},
      {".appimage", InstallerKind::appimage},
      {".deb", InstallerKind::deb},
  }};
  const std::string lower = ascii_lower(name);
  for (const auto& [ending, kind] : endings)
    if (lower.ends_with(ending)) return kind;
  return std::nullopt;
}

bool is_installer_signature_name(std::string_view name) {
  const std::string lower = ascii_lower(name);
  if (!lower.ends_with(kSignatureEnding)) return false;
  // The length cannot underflow, because the ending was found and lower-casing keeps the length.
  // "a.sig" fails here, as "a" has no known kind.
  return installer_kind(name.substr(0, name.size() - kSignatureEnding.size())).has_value();
}

bool is_signature_of(std::string_view signature, std::string_view installer) {
  return installer_kind(installer).has_value() &&
         ascii_lower(signature) == ascii_lower(installer) + std::string(kSignatureEnding);
}

}  // namespace pelko
