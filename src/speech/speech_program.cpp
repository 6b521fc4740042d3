/*
 * Looks up and cancels the speech client through child processes that are waited for, so the
 * caller blocks until they end; only the lookup's exit status is used.
 */
#include "speech/speech_program.hpp"

#include "platform/process/process.hpp"

namespace pelko {

using platform::process::Stream;

std::optional<std::string> find_speech_program() {
  const auto code =
      platform::process::run_and_wait("which", {"spd-say"}, {Stream::inherit, Stream::null, Stream::null});
  if (code && *code == 0) return std::string("spd-say");
  return std::nullopt;
}

void cancel_speech(const std::string& program) { (void)platform::process::run_and_wait(program, {"-C"}, {}); }

}  // namespace pelko
