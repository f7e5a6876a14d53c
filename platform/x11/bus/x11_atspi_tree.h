#pragma once
// Walks of AT-SPI's tree: an app's object by process, its top-level windows, the deepest
// object under a point, an object's window and its focused object. Every call to the app
// waits at most the bus's call timeout; a call that fails or times out ends the walk with
// no answer.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/geometry.h"
#include "platform/x11/bus/x11_atspi_objects.h"
#include "platform/x11/bus/x11_atspi_placement.h"

namespace qh::platform::x11 {

// The area two rectangles share (0 when they do not overlap).
double overlapArea(const Rect& a, const Rect& b);

// The application object of process `pid` among the desktop's applications.
AtspiRef atspiApplication(std::int32_t pid);

// An object's extents as its app reports them: in screen coordinates, or relative to its
// window for an app of window placement.
std::optional<Rect> atspiExtents(AtspiAccessible* object);

// `extents` as they would lie in `frame`, an X window's area: moved by the frame's origin
// for window placement, unchanged for screen placement.
Rect placedIn(const Rect& extents, const Rect& frame, AtspiPlacement placement);

std::optional<AtspiRole> atspiRole(AtspiAccessible* object);

// The parent of an object; null for the application, or when the app does not answer.
AtspiRef atspiParent(AtspiAccessible* object);

// The app's top-level window that covers `frame` (an X window's area) best, its extents
// placed in the frame; null if none overlaps it.
AtspiRef atspiWindowCovering(AtspiAccessible* application, const Rect& frame, AtspiPlacement placement);

// The top-level window an object lies in (the object itself for a window); null if the walk
// up does not reach the application.
AtspiRef atspiTopLevel(AtspiAccessible* object);

// The deepest object under `point`, starting at `window`; the point is in the app's own
// coordinates (relative to the window for window placement).
AtspiRef atspiDeepestAt(AtspiAccessible* window, Point point, AtspiPlacement placement);

// The first objects under `root` in every one of `states`, up to `limit` of them, through
// the app's collection interface or, without one, a walk through its visible objects; no
// value when the search fails (a timed-out app included).
std::optional<std::vector<AtspiRef>> atspiFindWithStates(AtspiAccessible* root, const std::vector<AtspiStateType>& states,
                                                        int limit);

bool atspiHasState(AtspiAccessible* object, AtspiStateType state);

}  // namespace qh::platform::x11
