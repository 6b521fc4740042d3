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
// "bad installer name" when nothing of that remains or it is too long. The
// name of an installer's signature may be longer by its ending, so that
// every installer that is accepted can have its signature accepted too.
webshell::Result<std::string> sanitize_installer_name(std::string_view filename);

enum class InstallerKind { exe, msi, appimage, deb };

// The kind that the ASCII-lower-cased end of `name` names, or none.
std::optional<InstallerKind> installer_kind(std::string_view name);

// The detached signature that belongs to an installer is uploaded the same
// way, under the installer's name followed by this ending.
inline constexpr std::string_view kSignatureEnding = ".sig";

// Whether `name` is "<installer name>.sig" for a name of a known kind, the
// ending in any letter case.
bool is_installer_signature_name(std::string_view name);

// Whether `signature` is the signature name of the installer name
// `installer`, letter case aside: "Quorel.deb" and "quorel.DEB.sig" belong
// together, as they would on a file system that ignores letter case.
bool is_signature_of(std::string_view signature, std::string_view installer);

}  // namespace pelko
