// Commands that only the test driver offers pages:
//   test_report  the payload (a JSON object) becomes one line of the report file;
//   test_echo    resolves with its payload at once;
//   test_open_window  opens a further window (test_open_window.hpp);
//   test_bridge_script and the speech stand-ins (bridge_commands.hpp).
#pragma once

#include <optional>
#include <string>

#include "webshell/app.hpp"

namespace pelko::testdriver {

inline constexpr const char* kTestCommands[] = {"test_report", "test_echo", "test_open_window",
                                                "test_bridge_script"};

bool is_test_command(std::string_view command);

// The handler for webshell::TestOptions::extra_commands. Returns false for
// every other command so the application's dispatcher gets it.
webshell::CommandHandler make_test_commands(std::optional<std::string> report_file);

}  // namespace pelko::testdriver
