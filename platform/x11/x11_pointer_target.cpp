#include "platform/x11/x11_pointer_target.h"

namespace qh::platform::x11 {

bool pointerReaches(Display* dpy, Window window, int x, int y) {
  const Window root = DefaultRootWindow(dpy);
  // Descends one level per request, from the root to the deepest window holding the point;
  // the descent passes through `window` exactly when the event would land in it.
  Window level = root;
  for (;;) {
    int levelX = 0, levelY = 0;
    Window child = None;
    if (!XTranslateCoordinates(dpy, root, level, x, y, &levelX, &levelY, &child)) return false;
    if (child == None) return false;
    if (child == window) return true;
    level = child;
  }
}

}  // namespace qh::platform::x11
