// The on-screen window list under a wlroots compositor: the windows shown now, front to
// back as the compositor stacks them. A window's number is the compositor's; its bounds
// are the client's own area in layout coordinates; every window lies in the normal layer.
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wayland_compositor_ipc.h"
#include "platform/window_list.h"

namespace qh::platform {
namespace {

nlohmann::json listEntry(const wayland::CompositorWindow& window) {
  const Rect& frame = window.frame;
  nlohmann::json entry = {{WINDOW_NUMBER, window.id},
                          {WINDOW_LAYER, 0},
                          {WINDOW_BOUNDS,
                           {{"X", frame.x}, {"Y", frame.y}, {"Width", frame.width}, {"Height", frame.height}}}};
  if (window.pid) entry[WINDOW_OWNER_PID] = *window.pid;
  return entry;
}

class WaylandWindowList final : public WindowList {
 public:
  std::optional<nlohmann::json> onScreenWindows() override {
    const auto desktop = wayland::readDesktop();
    if (!desktop) return std::nullopt;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& window : desktop->windows) {
      if (window.visible) list.push_back(listEntry(window));
    }
    return list;
  }
};

}  // namespace

WindowList& waylandWindowList() {
  static WaylandWindowList instance;
  return instance;
}

}  // namespace qh::platform
