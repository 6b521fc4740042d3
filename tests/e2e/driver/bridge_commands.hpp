// Commands of the test driver for the bridge script's tests.
//
//   tts_available, tts_speak, tts_stop
//       Stand-ins of the program's speech commands, answered in place of the
//       program's own when PELKO_E2E_SPEECH is "available" or "unavailable"
//       (unset: the program's own commands answer). Every call becomes a
//       report line {"kind": "speech", "command": ..., "args": ...};
//       tts_available answers as the variable says, tts_speak and tts_stop
//       resolve with null, and tts_speak rejects "no tts backend" when speech
//       is unavailable. They keep the program's names, so the program's
//       access table decides who may call them.
//   test_bridge_script
//       Resolves with the bridge script exactly as the program embeds it, so
//       a page can run it a second time or in a frame.
#pragma once

#include <functional>
#include <string>

#include "webshell/app.hpp"

namespace pelko::testdriver {

inline constexpr const char* kBridgeScriptCommand = "test_bridge_script";

// `append_report` writes one line to the report file; false when it cannot.
// Exits the driver when PELKO_E2E_SPEECH holds anything else than the two
// words, so a typo never silently leaves the program's commands in place.
webshell::CommandHandler make_bridge_commands(std::function<bool(const std::string&)> append_report);

}  // namespace pelko::testdriver
