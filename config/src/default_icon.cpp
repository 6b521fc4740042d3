#include "config/default_icon.hpp"

#include <cstdint>

namespace pelko::config {

namespace {

constexpr std::uint8_t kPixels[] = {
#include "default_icon_pixels.inc"
};
static_assert(sizeof kPixels == 16 * 16 * 4);

}  // namespace

webshell::Icon default_window_icon() { return webshell::Icon{16, 16, kPixels}; }

}  // namespace pelko::config
