// Finding and running the operating system's speech client.
#pragma once

#include <optional>
#include <string>

namespace pelko {

// "spd-say" when `which` finds it (starts and ends with 0), none otherwise,
// also when `which` itself cannot be started.
std::optional<std::string> find_speech_program();

// Runs `program -C`, cancelling whatever it is speaking, and waits for it.
// Failures are not reported: a stop that does not work leaves nothing to do.
void cancel_speech(const std::string& program);

}  // namespace pelko
