#include "platform/x11/x11_xcb_of.h"
#include "platform/x11/bus/x11_atspi_windows.h"

#include "platform/x11/bus/x11_atspi_roles.h"
#include "platform/x11/bus/x11_atspi_tree.h"

namespace qh::platform::x11 {
namespace {

bool listable(const ManagedWindow& window) { return window.onScreen() && !window.desktop; }

std::optional<ManagedWindow> frontWindowOf(Display* dpy, std::int32_t pid) {
  for (auto& window : managedWindows(xcbOf(dpy))) {
    if (window.owner.pid == pid && listable(window) && window.layer == LAYER_NORMAL) return window;
  }
  return std::nullopt;
}

// Behind other apps GTK reports no focus; the text object a person would type into when
// the window came forward is then known only when it is the only one.
AtspiRef onlyEditableObject(Display* dpy, AtspiAccessible* app, std::int32_t pid) {
  const auto window = frontWindowOf(dpy, pid);
  if (!window) return nullptr;
  const auto placement = atspiPlacementOf(app);
  AtspiRef topLevel = atspiWindowCovering(app, window->frame, placement);
  if (!topLevel) return nullptr;
  // GTK 4.8 marks no object inside a window as showing, only as visible.
  const auto onScreen = placement == AtspiPlacement::window ? ATSPI_STATE_VISIBLE : ATSPI_STATE_SHOWING;
  auto editable = atspiFindWithStates(
      topLevel.get(), {ATSPI_STATE_EDITABLE, ATSPI_STATE_FOCUSABLE, onScreen, ATSPI_STATE_SENSITIVE}, 2);
  if (!editable || editable->size() != 1) return nullptr;
  return std::move(editable->front());
}

// The control `object` is a part of, else the object itself.
AtspiRef controlOf(AtspiRef object) {
  const auto role = atspiRole(object.get());
  if (!role) return object;
  AtspiRef parent = atspiParent(object.get());
  const auto parentRole = parent ? atspiRole(parent.get()) : std::nullopt;
  if (parentRole && isControlPart(*role, *parentRole)) return parent;
  return object;
}

}  // namespace

AtspiRef atspiObjectAt(const ManagedWindow& window, Point point) {
  if (!window.owner.pid) return nullptr;
  AtspiRef app = atspiApplication(*window.owner.pid);
  if (!app) return nullptr;
  const auto placement = atspiPlacementOf(app.get());
  AtspiRef topLevel = atspiWindowCovering(app.get(), window.frame, placement);
  if (!topLevel) return nullptr;
  const Point asked = placement == AtspiPlacement::window
                          ? Point{point.x - window.frame.x, point.y - window.frame.y}
                          : point;
  AtspiRef object = atspiDeepestAt(topLevel.get(), asked, placement);
  return object ? controlOf(std::move(object)) : nullptr;
}

std::optional<Rect> atspiScreenExtents(Display* dpy, AtspiAccessible* object, std::int32_t pid) {
  const auto extents = atspiExtents(object);
  if (!extents || atspiPlacementOf(object) == AtspiPlacement::screen) return extents;
  AtspiRef topLevel = atspiTopLevel(object);
  const auto window = topLevel ? xWindowOf(dpy, topLevel.get(), pid) : std::nullopt;
  if (!window) return std::nullopt;
  return placedIn(*extents, window->frame, AtspiPlacement::window);
}

std::optional<ManagedWindow> xWindowOf(Display* dpy, AtspiAccessible* topLevel, std::int32_t pid) {
  const auto extents = atspiExtents(topLevel);
  if (!extents) return std::nullopt;
  const auto placement = atspiPlacementOf(topLevel);
  std::optional<ManagedWindow> best;
  double bestOverlap = 0;
  for (auto& window : managedWindows(xcbOf(dpy))) {
    if (window.owner.pid != pid || !listable(window)) continue;
    const double overlap = overlapArea(window.frame, placedIn(*extents, window.frame, placement));
    if (overlap > bestOverlap) {
      bestOverlap = overlap;
      best = window;
    }
  }
  return best;
}

AtspiRef atspiFocusedObject(Display* dpy, std::int32_t pid) {
  AtspiRef app = atspiApplication(pid);
  if (!app) return nullptr;
  auto focused = atspiFindWithStates(app.get(), {ATSPI_STATE_FOCUSED}, 1);
  if (!focused) return nullptr;  // the app did not answer
  if (!focused->empty()) return std::move(focused->front());
  return onlyEditableObject(dpy, app.get(), pid);
}

}  // namespace qh::platform::x11
