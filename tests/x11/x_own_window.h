#pragma once
// Shows a window that the test's own process made as an app's window: named by its class,
// owned by the test's process, and placed exactly where it was created (user-placed, so the
// window manager keeps its position and size).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace qh::test {

inline void showAsOwnApp(Display* dpy, Window window, const char* name, const char* className) {
  XClassHint hint{const_cast<char*>(name), const_cast<char*>(className)};
  XSetClassHint(dpy, window, &hint);
  const long pid = getpid();
  XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_PID", False), XInternAtom(dpy, "CARDINAL", False), 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XSizeHints place{};
  place.flags = USPosition | USSize;
  XSetWMNormalHints(dpy, window, &place);
  XMapWindow(dpy, window);
  XSync(dpy, False);
}

}  // namespace qh::test
