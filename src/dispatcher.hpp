// The application's page-command handler.
#pragma once

#include <span>
#include <string_view>

#include "webshell/app.hpp"

namespace pelko {

enum class CommandKind { sync, task };

struct CommandRow {
  std::string_view name;
  CommandKind kind;
  void (*body)(const webshell::Invoke&);
};

// The command table, one row per command the application answers.
std::span<const CommandRow> command_table();

// Finds the row whose name equals `name` byte for byte.
const CommandRow* find_command(std::string_view name);

// Runs or starts the command; false when the name has no row (the window
// shell then answers "Command <name> not found").
bool handle_page_command(const webshell::Invoke& call);

}  // namespace pelko
