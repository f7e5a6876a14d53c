#pragma once
// Where the overlay's window goes and when it must rise again: pure decisions, kept apart
// from the requests that carry them out.
#include <X11/Xlib.h>

#include "base/geometry.h"

namespace qh::platform::x11 {

// A window position in root coordinates (top-left origin, y downwards).
struct RootPosition {
  int x = 0;
  int y = 0;
  bool operator==(const RootPosition&) const = default;
};

// The farthest a window may be placed from the root's origin: the protocol carries 16-bit
// signed positions, and a value past them would wrap round onto the screen. A window this
// far out is off every screen anyway.
inline constexpr int FARTHEST_WINDOW_POSITION = 30000;

// The root position of a window `windowHeight` pixels high whose bottom-left corner is at
// `origin` in bottom-left coordinates of a display `displayHeight` high, rounded to whole
// pixels and held within ±FARTHEST_WINDOW_POSITION.
RootPosition rootPositionFor(Point origin, double displayHeight, int windowHeight);

// Whether `event`, from the root's substructure, puts some other window over `panel`: a
// window mapped (new windows are stacked on top), restacked directly above the panel, or
// circulated to the top. Events about the panel itself never do.
bool coversPanel(const XEvent& event, Window panel);

}  // namespace qh::platform::x11
