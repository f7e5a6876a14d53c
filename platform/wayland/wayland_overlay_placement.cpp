#include "platform/wayland/wayland_overlay_placement.h"

#include <cmath>

namespace qh::platform::wayland {
namespace {

// Far past any layout, and well inside an int: the update lines' points are within
// ±100000, but a rounding of anything larger must not overflow.
constexpr double FARTHEST_POSITION = 1e7;

int wholePixels(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::lround(std::fmax(-FARTHEST_POSITION, std::fmin(FARTHEST_POSITION, value))));
}

}  // namespace

bool LayoutBox::overlaps(const LayoutBox& other) const {
  return width > 0 && height > 0 && other.width > 0 && other.height > 0 && x < other.x + other.width &&
         other.x < x + width && y < other.y + other.height && other.y < y + height;
}

LayoutPosition layoutTopLeft(Point origin, double displayHeight, int panelHeight) {
  // The window coordinates grow upwards from the main display's bottom edge, at layout
  // height `displayHeight`: the panel's top edge is `panelHeight` above its origin.
  return {wholePixels(origin.x), wholePixels(displayHeight - origin.y - panelHeight)};
}

Margins marginsOn(const LayoutBox& output, LayoutPosition topLeft) {
  return {topLeft.y - output.y, topLeft.x - output.x};
}

std::vector<std::size_t> outputsUnder(const LayoutBox& panel, const std::vector<LayoutBox>& outputs) {
  std::vector<std::size_t> under;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (panel.overlaps(outputs[i])) under.push_back(i);
  }
  return under;
}

int mainDisplayHeight(const std::vector<LayoutBox>& outputs) {
  for (const auto& output : outputs) {
    if (output.x == 0 && output.y == 0) return output.height;
  }
  return outputs.empty() ? 0 : outputs.front().height;
}

}  // namespace qh::platform::wayland
