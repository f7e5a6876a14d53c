#pragma once
// Where X's windows and AT-SPI's objects meet. AT-SPI has no system-wide hit test and names
// no X window, so a window is found in X's stacking order and matched to the top-level
// object of the same process that covers it best (GTK 3 reports a window's extents with
// the manager's frame around it, so the two rarely agree exactly; GTK 4 reports them
// relative to the window itself, so only their sizes can agree).
#include <X11/Xlib.h>

#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "platform/x11/bus/x11_atspi_objects.h"
#include "platform/x11/x11_managed_windows.h"

namespace qh::platform::x11 {

// The deepest object under `point` (in screen coordinates) inside `window`, or the control
// when that object is only a part of one (its label or icon); null when its app is not on
// the bus or does not answer.
AtspiRef atspiObjectAt(const ManagedWindow& window, Point point);

// An object's extents in screen coordinates, also for an app that reports them relative
// to its window.
std::optional<Rect> atspiScreenExtents(Display* dpy, AtspiAccessible* object, std::int32_t pid);

// The X window of the top-level object `topLevel` of process `pid`.
std::optional<ManagedWindow> xWindowOf(Display* dpy, AtspiAccessible* topLevel, std::int32_t pid);

// The app's focused object: the one with keyboard focus; for an app behind others (whose
// toolkit reports no focus), the only editable text object of its front-most window. Null
// when there is none or more than one, or when the app does not answer.
AtspiRef atspiFocusedObject(Display* dpy, std::int32_t pid);

}  // namespace qh::platform::x11
