#pragma once
// Which window a pointer event at a point would reach. Events of a second master pointer
// are delivered like the person's: to the topmost window that takes input there, whatever
// window the tool had in mind. The hit test follows the server's own rule (mapped windows,
// their bounding and input shapes), so a click-through overlay does not count as covering.
#include <X11/Xlib.h>

namespace qh::platform::x11 {

// True when the topmost window at root point (x, y) is `window` or lies inside it.
bool pointerReaches(Display* dpy, Window window, int x, int y);

}  // namespace qh::platform::x11
