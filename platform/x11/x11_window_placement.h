#pragma once
// What capture must know of a window before reading its pixels: its size, visual and depth,
// whether it is viewable, whether a compositing manager keeps it off screen already, and
// whether anything covers it (x11_window_cover.h). All of it is asked in batches, every
// request of a batch sent before the first reply is awaited: two round trips to the server
// under a window manager that frames its clients, where asking one thing at a time cost
// some twenty and more, one per window stacked above.
#include <X11/Xlib.h>

#include <optional>

namespace qh::platform::x11 {

struct WindowShape {
  Visual* visual = nullptr;
  int depth = 0;
  int width = 0, height = 0;
  bool viewable = false;  // mapped, and every ancestor mapped
};

struct WindowPlacement {
  WindowShape shape;
  bool compositing = false;        // a compositing manager runs: every window is off screen already
  bool uncoveredOnScreen = false;  // nothing covers it, and it lies wholly on the screen
};

// One round trip; absent when the window is gone.
std::optional<WindowShape> readShape(Display* dpy, Window window);

// Absent when the window is gone.
std::optional<WindowPlacement> readPlacement(Display* dpy, Window window);

}  // namespace qh::platform::x11
