// Builds the application context on a thread of its own with an 8 MiB stack.
#pragma once

#include "webshell/context.hpp"

namespace pelko {

inline constexpr unsigned long context_thread_stack_size = 0x800000;

// Starts the thread, waits for it and returns its context. A thread that
// cannot be started is fatal.
webshell::AppContext build_app_context_on_own_thread();

}  // namespace pelko
