// The set-up closure the window shell calls once when its loop is ready.
#pragma once

#include <memory>
#include <string>

#include "webshell/app.hpp"

namespace pelko {

struct SetupHookState {
  std::string display_name;
  std::shared_ptr<const std::string> start_url;
};

// The main window's initialization script: the panel address, the boot
// language, then the bridge script.
std::string main_window_init_script(const std::string& start_url, const std::string& boot_language);

// The main window's content: the address when it is an http address (an
// address that does not parse is fatal), else the embedded page.
webshell::WindowBuilder main_window_content(const std::string& address);

// The main window's settings around its content.
webshell::WindowBuilder main_window_builder(webshell::WindowBuilder content, const std::string& title,
                                            std::string init_script);

// Prepares the process-wide state, runs the start-up sign-in step, creates the
// main window and attaches the offline page and the signed-out watch.
webshell::Status shell_setup(webshell::App& app, const SetupHookState& state);

}  // namespace pelko
