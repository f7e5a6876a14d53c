#include "platform/x11/x11_atspi_windows.h"

#include "platform/x11/x11_atspi_tree.h"

namespace qh::platform::x11 {
namespace {

bool listable(const ManagedWindow& window) { return window.onScreen() && !window.desktop; }

std::optional<ManagedWindow> frontWindowOf(Display* dpy, std::int32_t pid) {
  for (auto& window : managedWindows(dpy)) {
    if (window.owner.pid == pid && listable(window) && window.layer == LAYER_NORMAL) return window;
  }
  return std::nullopt;
}

// Behind other apps GTK reports no focus; the text object a person would type into when
// the window came forward is then known only when it is the only one.
AtspiRef onlyEditableObject(Display* dpy, AtspiAccessible* app, std::int32_t pid) {
  const auto window = frontWindowOf(dpy, pid);
  if (!window) return nullptr;
  AtspiRef topLevel = atspiWindowCovering(app, window->frame);
  if (!topLevel) return nullptr;
  auto editable = atspiFindWithStates(
      topLevel.get(), {ATSPI_STATE_EDITABLE, ATSPI_STATE_FOCUSABLE, ATSPI_STATE_SHOWING, ATSPI_STATE_SENSITIVE}, 2);
  if (!editable || editable->size() != 1) return nullptr;
  return std::move(editable->front());
}

}  // namespace

AtspiRef atspiObjectAt(const ManagedWindow& window, Point point) {
  if (!window.owner.pid) return nullptr;
  AtspiRef app = atspiApplication(*window.owner.pid);
  if (!app) return nullptr;
  AtspiRef topLevel = atspiWindowCovering(app.get(), window.frame);
  if (!topLevel) return nullptr;
  return atspiDeepestAt(topLevel.get(), point);
}

std::optional<ManagedWindow> xWindowOf(Display* dpy, AtspiAccessible* topLevel, std::int32_t pid) {
  const auto extents = atspiExtents(topLevel);
  if (!extents) return std::nullopt;
  std::optional<ManagedWindow> best;
  double bestOverlap = 0;
  for (auto& window : managedWindows(dpy)) {
    if (window.owner.pid != pid || !listable(window)) continue;
    const double overlap = overlapArea(window.frame, *extents);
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
