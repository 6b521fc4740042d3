#include "installer_start.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "installer_name.hpp"
#include "platform/process/process.hpp"
#include "update_folder.hpp"

namespace pelko {

InstallerCommand installer_command(const std::string& path) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  switch (installer_kind(name).value_or(InstallerKind::deb)) {
    case InstallerKind::exe:
    case InstallerKind::msi:
      // An argument vector needs no command-line quoting here; the empty
      // argument is the window title that `start` expects before the path.
      return {"cmd", {"/C", "start", "", path, "/S", "/UPDATE", "/R"}};
    case InstallerKind::appimage: return {path, {}};
    case InstallerKind::deb: break;
  }
  return {"xdg-open", {path}};
}

webshell::Status start_installer(const std::string& path) {
  const InstallerCommand command = installer_command(path);
  // A downloaded file carries no execute permission, and an AppImage is
  // started as the program itself.
  if (command.program == path && ::chmod(path.c_str(), 0700) != 0)
    return webshell::Error{"Failed to start installer: " + os_error_text(errno)};
  const platform::process::StandardStreams streams{
      platform::process::Stream::inherit, platform::process::Stream::null, platform::process::Stream::null};
  const auto started = platform::process::start_detached(command.program, command.arguments, streams);
  if (!started) return webshell::Error{"Failed to start installer: " + started.error};
  return {};
}

void exit_after_installer_start(webshell::App app) {
  std::this_thread::sleep_for(std::chrono::seconds(0) + std::chrono::nanoseconds(900'000'000));
  if (app.exit(0)) return;
  // The loop is gone already: nothing else will end the process.
  app.cleanup_before_exit();
  std::_Exit(0);
}

}  // namespace pelko
