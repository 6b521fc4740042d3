// The gate and application-ready commands of the shell's own page.
#pragma once

#include "webshell/app.hpp"

namespace pelko {

// pelko_gate_open and pelko_gate_show: show the calling window.
void gate_open(const webshell::Invoke& call);

// pelko_app_ready: succeeds only for the shell's own page.
void app_ready(const webshell::Invoke& call);

}  // namespace pelko
