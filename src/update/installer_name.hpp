// What the page's file name of an installer becomes, and which kind of
// installer a name stands for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "webshell/result.hpp"

namespace pelko {

// The installer name: 1 to 128 bytes of ASCII letters, digits, "-", "." and
// "_" taken from the last path step of `filename`, with no "." at either end;
// "bad installer name" when nothing of that remains or it is too long.
webshell::Result<std::string> sanitize_installer_name(std::string_view filename);

enum class InstallerKind { exe, msi, appimage, deb };

// The kind that the ASCII-lower-cased end of `name` names, or none.
std::optional<InstallerKind> installer_kind(std::string_view name);

// The detached signature that belongs to an installer is uploaded the same
// way, under the installer's name followed by this ending.
inline constexpr std::string_view kSignatureEnding = ".sig";

// Whether `name` is "<installer name>.sig" for a name of a known kind.
bool is_installer_signature_name(std::string_view name);

}  // namespace pelko
