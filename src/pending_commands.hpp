// Commands whose work is not built yet. Each reads its arguments like the
// finished command will, so argument errors already come first, and then
// rejects with "<name>: not available yet".
#pragma once

#include "webshell/app.hpp"

namespace pelko::pending {

void tts_stop(const webshell::Invoke& call);
void tts_speak(const webshell::Invoke& call);
void tts_available(const webshell::Invoke& call);
void window_ctl(const webshell::Invoke& call);
void open_window(const webshell::Invoke& call);
void open_app_window(const webshell::Invoke& call);
void update_begin(const webshell::Invoke& call);
void update_chunk(const webshell::Invoke& call);
void update_install(const webshell::Invoke& call);

}  // namespace pelko::pending
