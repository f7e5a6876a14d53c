// What X11 lets this process do. Recording the screen needs the Composite extension (0.2 or
// later, to read a covered window's own pixels) and Damage (to know when it has been
// repainted). Posting pointer events needs XInput 2.2 or later (a second master pointer)
// and XTEST (to drive its slave device).
// The system version is that of the newest system the tool knows, since every capability
// the tool gates on a version is answered by the extensions instead.
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>

#include "platform/system.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_second_master.h"
#include "platform/x11/x11_backend.h"

namespace qh::platform {
namespace {

bool captureExtensionsPresent() {
  Display* dpy = x11::display();
  if (!dpy) return false;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XCompositeQueryExtension(dpy, &eventBase, &errorBase)) return false;
  if (!XCompositeQueryVersion(dpy, &major, &minor) || (major == 0 && minor < 2)) return false;
  return XDamageQueryExtension(dpy, &eventBase, &errorBase);
}

class X11System final : public System {
 public:
  SystemVersion version() override { return {15, 0, 0}; }
  bool preflightPostEventAccess() override { return x11::pointerExtensionsPresent(x11::display()); }
  bool preflightScreenCaptureAccess() override { return captureExtensionsPresent(); }
  // Nobody is asked on X11: the answer is whether capture works.
  bool requestScreenCaptureAccess() override { return captureExtensionsPresent(); }
};

}  // namespace

System& x11System() {
  static X11System instance;
  return instance;
}

}  // namespace qh::platform
