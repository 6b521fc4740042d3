#include "windows/window_geometry.hpp"

#include <algorithm>

namespace pelko {
namespace {

double bounded(double value, double low, double high) { return std::min(std::max(value, low), high); }

bool is_label_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

WindowSize bounded_window_size(std::optional<double> width, std::optional<double> height,
                               const SizeBounds& bounds) {
  return {bounded(width.value_or(bounds.default_width), bounds.min_width, bounds.max_width),
          bounded(height.value_or(bounds.default_height), bounds.min_height, bounds.max_height)};
}

std::string sanitize_window_label(const std::optional<std::string>& label) {
  constexpr std::size_t kLimit = 48;
  std::string kept;
  if (label) {
    // Bytes of multi-byte characters are never ASCII, so they drop out too.
    for (char c : *label) {
      if (kept.size() == kLimit) break;
      if (is_label_character(c)) kept.push_back(c);
    }
  }
  return kept.empty() ? std::string("pelko-game") : kept;
}

}  // namespace pelko
