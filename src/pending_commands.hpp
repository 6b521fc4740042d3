// Commands whose work is not built yet. Each reads its arguments like the
// finished command will, so argument errors already come first, and then
// rejects with "<name>: not available yet".
#pragma once

#include "webshell/app.hpp"

namespace pelko::pending {

void update_begin(const webshell::Invoke& call);
void update_chunk(const webshell::Invoke& call);
void update_install(const webshell::Invoke& call);

}  // namespace pelko::pending
