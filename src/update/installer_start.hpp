// Starting a verified installer, and ending the shell so it can replace it.
#pragma once

#include <string>
#include <vector>

#include "webshell/app.hpp"

namespace pelko {

struct InstallerCommand {
  std::string program;
  std::vector<std::string> arguments;
};

// How the installer at `path` is started, by the lower-cased end of its
// name: Windows installers through `cmd /C start`, an AppImage as itself,
// anything else through `xdg-open`.
InstallerCommand installer_command(const std::string& path);

// Starts it with standard input inherited and the other streams on the null
// device, without waiting for it or keeping it. Fails with "Failed to start
// installer: " and the operating system's text.
webshell::Status start_installer(const std::string& path);

// The body of the thread that ends the shell 0.9 s after the start.
void exit_after_installer_start(webshell::App app);

}  // namespace pelko
