// Environment defaults the shell sets before the webview starts.
#pragma once

namespace pelko {

// Sets the variable to "1".
void set_env_default_one(const char* name);

// WEBKIT_DISABLE_DMABUF_RENDERER and WEBKIT_DISABLE_COMPOSITING_MODE become "1"
// when they are not set at all; a variable set to anything, even the empty
// text, is left alone.
void apply_environment_defaults();

}  // namespace pelko
