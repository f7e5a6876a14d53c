#include "platform/x11/x11_overlay_placement.h"

#include <algorithm>
#include <cmath>

namespace qh::platform::x11 {
namespace {

int clampedPixel(double value) {
  const double held = std::clamp(value, double(-FARTHEST_WINDOW_POSITION), double(FARTHEST_WINDOW_POSITION));
  return static_cast<int>(std::lround(held));
}

}  // namespace

RootPosition rootPositionFor(Point origin, double displayHeight, int windowHeight) {
  // The bottom edge is `origin.y` above the display's bottom, so the top edge is
  // windowHeight higher still; root y counts down from the display's top.
  return {clampedPixel(origin.x), clampedPixel(displayHeight - origin.y - windowHeight)};
}

bool coversPanel(const XEvent& event, Window panel) {
  switch (event.type) {
    case MapNotify:
      return event.xmap.window != panel;
    case ConfigureNotify:
      return event.xconfigure.window != panel && event.xconfigure.above == panel;
    case CirculateNotify:
      return event.xcirculate.window != panel && event.xcirculate.place == PlaceOnTop;
    default:
      return false;
  }
}

}  // namespace qh::platform::x11
