#include "platform/x11/x11_display.h"

#include <atomic>
#include <mutex>

#include "platform/x11/x11_properties.h"
#include "platform/x11/x11_xcb_of.h"

namespace qh::platform::x11 {
namespace {

// Errors are counted per thread: each thread runs its own sequence of requests.
thread_local int errorCount = 0;

int countError(Display*, XErrorEvent*) {
  ++errorCount;
  return 0;
}

void prepareXlib() {
  static std::once_flag once;
  std::call_once(once, [] {
    XInitThreads();
    XSetErrorHandler(countError);
  });
}

}  // namespace

Display* openPrivateDisplay() {
  prepareXlib();
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy) setDefaultScreen(xcbOf(dpy), DefaultScreen(dpy));
  return dpy;
}

Display* display() {
  static Display* const shared = openPrivateDisplay();
  return shared;
}

void resetErrors() { errorCount = 0; }

bool errorsSinceReset(Display* dpy) {
  XSync(dpy, False);
  return errorCount > 0;
}

}  // namespace qh::platform::x11
