// The default window icon: 16 x 16 RGBA, the 16-pixel image of
// desktop-icons/icon.ico, held as constant data.
#pragma once

#include "webshell/context.hpp"

namespace pelko::config {

webshell::Icon default_window_icon();

}  // namespace pelko::config
