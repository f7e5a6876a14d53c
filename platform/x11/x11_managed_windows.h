#pragma once
// The windows the window manager manages, front to back in its stacking order, with their
// owners, layers and bounds. Everything the backend says about windows (the window list,
// shareable content, the front app, the window at a point) comes from here, so that all
// of them agree on the same window ids and the same bounds.
#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/x11/x11_identity.h"

namespace qh::platform::x11 {

// Window layers, numbered as the tool's window levels: ordinary windows 0, windows kept
// above others (by their state or their kind: utility, toolbar, torn-off menu) 3, docks
// and panels 20, notifications 25.
inline constexpr std::int64_t LAYER_NORMAL = 0;
inline constexpr std::int64_t LAYER_ABOVE = 3;
inline constexpr std::int64_t LAYER_DOCK = 20;
inline constexpr std::int64_t LAYER_NOTIFICATION = 25;

struct ManagedWindow {
  Window id = 0;  // the application's own (client) window, not the manager's frame
  WindowOwner owner;
  std::int64_t layer = LAYER_NORMAL;
  bool desktop = false;   // the desktop background, never listed
  bool viewable = false;  // mapped, and every ancestor mapped
  bool hidden = false;    // minimised
  Rect frame;             // the client window's area in root coordinates, border excluded
  bool onScreen() const { return viewable && !hidden; }
};

// Front to back; desktop windows included (callers leave them out).
std::vector<ManagedWindow> managedWindows(Display* dpy);

// The window the manager names active (focused), if any.
std::optional<Window> activeWindow(Display* dpy);

// The layer of a window from the names of its types and states (e.g. "_NET_WM_WINDOW_TYPE_DOCK",
// "_NET_WM_STATE_ABOVE"); the first type that is known decides the kind.
std::int64_t windowLayer(const std::vector<std::string>& types, const std::vector<std::string>& states);

}  // namespace qh::platform::x11
