#include "platform/x11/x11_window_cover.h"

#include <algorithm>

namespace qh::platform::x11 {

bool showsOnScreen(const Rect& window, const std::vector<Rect>& above, const Rect& screen) {
  const bool inside = window.x >= screen.x && window.y >= screen.y &&
                      window.x + window.width <= screen.x + screen.width &&
                      window.y + window.height <= screen.y + screen.height;
  return inside && std::none_of(above.begin(), above.end(), [&](const Rect& r) { return r.intersects(window); });
}

}  // namespace qh::platform::x11
