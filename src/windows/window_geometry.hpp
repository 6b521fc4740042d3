// Sizes and labels of the windows the page asks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelko {

struct SizeBounds {
  double default_width, default_height;
  double min_width, max_width;
  double min_height, max_height;
};

// pelko_window_ctl "size" and pelko_open_window.
inline constexpr SizeBounds kResizeBounds{1280, 800, 320, 7680, 240, 4320};
inline constexpr SizeBounds kOpenWindowBounds{1280, 800, 480, 7680, 360, 4320};

struct WindowSize {
  double width, height;
  bool operator==(const WindowSize&) const = default;
};

// The default for an absent value; every value raised to the lower bound,
// then lowered to the upper one. Fractions stay fractions.
WindowSize bounded_window_size(std::optional<double> width, std::optional<double> height,
                               const SizeBounds& bounds);

// The ASCII letters, digits, "-" and "_" of `label` in their order, at most
// 48 of them; "pelko-game" when none is left or no label was given.
std::string sanitize_window_label(const std::optional<std::string>& label);

}  // namespace pelko
