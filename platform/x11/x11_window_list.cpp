// The on-screen window list on X11: the managed windows that are mapped and not minimised,
// front to back in the manager's stacking order, desktop windows left out. A window's
// number is its client window id; its bounds are the client area in root coordinates.
#include "platform/window_list.h"
#include "platform/x11/x11_xcb_of.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_managed_windows.h"
#include "platform/x11/x11_backend.h"

namespace qh::platform {
namespace {

nlohmann::json listEntry(const x11::ManagedWindow& window) {
  nlohmann::json entry = {
      {WINDOW_NUMBER, window.id},
      {WINDOW_LAYER, window.layer},
      {WINDOW_BOUNDS,
       {{"X", window.frame.x}, {"Y", window.frame.y}, {"Width", window.frame.width}, {"Height", window.frame.height}}}};
  if (window.owner.pid) entry[WINDOW_OWNER_PID] = *window.owner.pid;
  return entry;
}

class X11WindowList final : public WindowList {
 public:
  std::optional<nlohmann::json> onScreenWindows() override {
    Display* dpy = x11::display();
    if (!dpy) return std::nullopt;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& window : x11::managedWindows(x11::xcbOf(dpy))) {
      if (window.onScreen() && !window.desktop) list.push_back(listEntry(window));
    }
    return list;
  }
};

}  // namespace

WindowList& x11WindowList() {
  static X11WindowList instance;
  return instance;
}

}  // namespace qh::platform
