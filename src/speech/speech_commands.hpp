// The page's speech commands, answered on the main thread.
#pragma once

#include "webshell/app.hpp"

namespace pelko {

// Whether speech exists, probed once per process by `tts_available` only.
struct SpeechAvailableCache {
  bool probed = false;
  bool available = false;
};
// Only the main thread touches it, so it needs no lock.
SpeechAvailableCache& speech_available_cache();

void tts_available(const webshell::Invoke& call);
void tts_speak(const webshell::Invoke& call);
void tts_stop(const webshell::Invoke& call);

}  // namespace pelko
