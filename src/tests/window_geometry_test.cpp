/*
 * Checks the inputs of the window commands before a window is touched: sizes are bounded, labels
 * are reduced to a small character set, and panel addresses are parsed and compared with the
 * service. The last test covers the script that further windows start with.
 */
#include "windows/window_geometry.hpp"

#include <gtest/gtest.h>

#include "windows/panel_host.hpp"
#include "windows/window_commands.hpp"

namespace pelko {
namespace {

TEST(WindowSize, BoundsByCommand) {
  const struct {
    std::string name;
    std::optional<double> width, height;
    const SizeBounds& bounds;
    WindowSize size;
  } cases[] = {
      {"resize defaults", std::nullopt, std::nullopt, kResizeBounds, {1280, 800}},
      {"resize narrow, default height", 100, std::nullopt, kResizeBounds, {320, 800}},
      {"resize beyond the top", 10000, 5000, kResizeBounds, {7680, 4320}},
      {"resize at the bounds", 320, 240, kResizeBounds, {320, 240}},
      {"resize negative", -5, -1, kResizeBounds, {320, 240}},
      {"resize fractions stay", 640.5, 480.25, kResizeBounds, {640.5, 480.25}},
      {"open defaults", std::nullopt, std::nullopt, kOpenWindowBounds, {1280, 800}},
      {"open small", 200, 100, kOpenWindowBounds, {480, 360}},
      {"open beyond the top", 9000, 9000, kOpenWindowBounds, {7680, 4320}},
      {"open within", 1000.5, 700, kOpenWindowBounds, {1000.5, 700}},
  };
  // Each side is handled by itself: a missing one takes its default and a given one is moved to
  // the nearest bound, so width 100 without a height gives 320 by 800.
  for (const auto& c : cases) EXPECT_EQ(bounded_window_size(c.width, c.height, c.bounds), c.size) << c.name;
}

// Unwanted characters go first and the cut to 48 comes after: "a b" and 60 times "z" give "ab" and
// 46 times "z". A label with nothing left gets the default. As "ma.in" turns into "main", a
// comparison with another label means something only on the sanitised text.
TEST(WindowLabel, Sanitised) {
  const struct {
    std::optional<std::string> label;
    std::string sanitised;
  } cases[] = {
      {std::nullopt, "pelko-game"},
      {"", "pelko-game"},
      {"!?. /", "pelko-game"},
      {"battle royale!", "battleroyale"},
      {"pelko-battle_7", "pelko-battle_7"},
      {std::string(60, 'q'), std::string(48, 'q')},
      {"a b" + std::string(60, 'z'), "ab" + std::string(46, 'z')},
      {"\xD9\xBE\xD9\x84x", "x"},  // non-ASCII letters dropped
      {"ma.in", "main"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sanitize_window_label(c.label), c.sanitised) << c.label.value_or("(none)");
}

// A wrong scheme is reported as a foreign host too, while text that does not parse is a bad
// address. The normalised form is filled only for ok: the host is in lower case, an empty path
// becomes "/", and port 443 disappears as the default of https while 8443 stays.
TEST(PanelAddress, HostAndScheme) {
  const struct {
    std::string address;
    PanelAddressCheck check;
    std::string normalised;
  } cases[] = {
      {"https://app.pelko.ir/app/other", PanelAddressCheck::ok, "https://app.pelko.ir/app/other"},
      {"https://APP.Pelko.IR:8443", PanelAddressCheck::ok, "https://app.pelko.ir:8443/"},
      {"https://app.pelko.ir:443/x?y=1#z", PanelAddressCheck::ok, "https://app.pelko.ir/x?y=1#z"},
      {"http://app.pelko.ir/", PanelAddressCheck::foreign_host, ""},
      {"https://www.pelko.ir/", PanelAddressCheck::foreign_host, ""},
      {"https://app.pelko.ir.example/", PanelAddressCheck::foreign_host, ""},
      {"file:///etc/passwd", PanelAddressCheck::foreign_host, ""},
      {"not a url", PanelAddressCheck::bad_address, ""},
      {"", PanelAddressCheck::bad_address, ""},
      {"https://", PanelAddressCheck::bad_address, ""},
  };
  for (const auto& c : cases) {
    const PanelAddress got = check_panel_address(c.address);
    EXPECT_EQ(got.check, c.check) << c.address;
    EXPECT_EQ(got.normalised, c.normalised) << c.address;
  }
}

TEST(FurtherWindowScript, PanelAddressThenBridge) {
  const std::string script = further_window_init_script("https://app.pelko.ir/app/quorel?standalone=1");
  const std::string head = "window.__QV_PANEL_URL=\"https://app.pelko.ir/app/quorel?standalone=1\";\n";
  ASSERT_TRUE(script.starts_with(head));
  // The search covers the whole script, so the bridge part must not mention this name either.
  EXPECT_EQ(script.find("__QV_BOOT_LANG"), std::string::npos);
  EXPECT_GT(script.size(), head.size());
}

}  // namespace
}  // namespace pelko
