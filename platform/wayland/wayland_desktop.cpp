#include "platform/wayland/wayland_desktop.h"

namespace qh::platform::wayland {

const CompositorWindow* windowWithId(const CompositorDesktop& desktop, std::uint32_t id) {
  for (const auto& window : desktop.windows) {
    if (window.id == id) return &window;
  }
  return nullptr;
}

const CompositorWindow* windowAt(const CompositorDesktop& desktop, Point point, std::optional<std::int32_t> pid) {
  for (const auto& window : desktop.windows) {
    if (!window.visible || !window.outerFrame.contains(point)) continue;
    if (pid && window.pid != pid) continue;
    return &window;
  }
  return nullptr;
}

bool shownWhole(const CompositorDesktop& desktop, const CompositorWindow& window) {
  if (!window.visible) return false;
  for (const auto& above : desktop.windows) {
    if (above.id == window.id) return true;
    if (above.visible && above.outerFrame.intersects(window.frame)) return false;
  }
  return false;  // not on the desktop at all
}

const CompositorOutput* outputHolding(const CompositorDesktop& desktop, const Rect& area) {
  for (const auto& output : desktop.outputs) {
    const Rect& o = output.frame;
    if (area.x >= o.x && area.y >= o.y && area.x + area.width <= o.x + o.width &&
        area.y + area.height <= o.y + o.height)
      return &output;
  }
  return nullptr;
}

}  // namespace qh::platform::wayland
