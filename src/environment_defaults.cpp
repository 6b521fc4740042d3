#include "environment_defaults.hpp"

#include <cstdlib>
#include <string>

#include "fatal.hpp"

namespace pelko {

void set_env_default_one(const char* name) {
  if (setenv(name, "1", 1) != 0) fatal(std::string("unable to set the environment variable ") + name);
}

void apply_environment_defaults() {
  for (const char* name : {"WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE"})
    if (std::getenv(name) == nullptr) set_env_default_one(name);
}

}  // namespace pelko
