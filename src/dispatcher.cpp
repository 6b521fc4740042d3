#include "dispatcher.hpp"

#include <array>

#include "gate_commands.hpp"
#include "signin/signin_commands.hpp"
#include "speech/speech_commands.hpp"
#include "update/update_commands.hpp"
#include "windows/window_commands.hpp"

namespace pelko {
namespace {

using enum CommandKind;

constexpr std::array<CommandRow, 17> rows{{
    {"tts_stop", sync, tts_stop},
    {"tts_speak", sync, tts_speak},
    {"tts_available", sync, tts_available},
    {"pelko_gate_open", sync, gate_open},
    {"pelko_gate_show", sync, gate_open},
    {"pelko_app_ready", sync, app_ready},
    {"pelko_window_ctl", task, pelko_window_ctl},
    {"pelko_open_window", task, pelko_open_window},
    {"pelko_open_app_window", sync, pelko_open_app_window},
    {"pelko_update_begin", sync, update_begin_command},
    {"pelko_update_chunk", sync, update_chunk_command},
    {"pelko_update_install", sync, update_install_command},
    {"pelko_signin_state", sync, pelko_signin_state},
    {"pelko_signin_mint", task, pelko_signin_mint},
    {"pelko_signin_share", task, pelko_signin_share},
    {"pelko_signin_forget", task, pelko_signin_forget},
    {"pelko_signin_forget_here", task, pelko_signin_forget_here},
}};

// The call and the body are parameters, so they live in the coroutine's own
// frame for as long as the task runs.
webshell::Task<void> run_task(webshell::Invoke call, void (*body)(const webshell::Invoke&)) {
  body(call);
  co_return;
}

}  // namespace

std::span<const CommandRow> command_table() { return rows; }

const CommandRow* find_command(std::string_view name) {
  for (const CommandRow& row : rows)
    if (row.name == name) return &row;
  return nullptr;
}

bool handle_page_command(const webshell::Invoke& call) {
  const CommandRow* row = find_command(call.command());
  if (!row) return false;
  if (row->kind == sync) {
    row->body(call);
    return true;
  }
  // Task rows run on the runtime's workers; the call moves into the task,
  // which reads the arguments and replies.
  call.app().runtime().spawn([call, body = row->body] { return run_task(call, body); });
  return true;
}

}  // namespace pelko
