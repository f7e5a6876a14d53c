#pragma once
// Whether a window can be read straight from the screen. A window that nothing covers and
// that lies wholly on the screen shows its own pixels there, so capture reads them at once;
// any other needs redirection and the app's repaint, which takes the app milliseconds.
#include <vector>

#include "base/geometry.h"

namespace qh::platform::x11 {

// Pure geometry: `window` lies within `screen` and shares no area with any of `above`
// (the viewable windows stacked above it, borders included).
// (The server is asked for them in x11_window_placement.h.)
bool showsOnScreen(const Rect& window, const std::vector<Rect>& above, const Rect& screen);

}  // namespace qh::platform::x11
