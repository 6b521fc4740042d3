/*
 * Checks that the defaults fill in a variable only when it is absent; an empty value counts as
 * set.
 */
#include "environment_defaults.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace pelko {
namespace {

TEST(EnvironmentDefaults, UnsetBecomesOneAndSetStaysAsItIs) {
  unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "", 1);
  apply_environment_defaults();
  EXPECT_STREQ(std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER"), "1");
  EXPECT_STREQ(std::getenv("WEBKIT_DISABLE_COMPOSITING_MODE"), "");
  // "0" differs from the default "1", so a second call that overwrote it would show.
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "0", 1);
  apply_environment_defaults();
  EXPECT_STREQ(std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER"), "0");
}

}  // namespace
}  // namespace pelko
