// What X11 lets this process do. Recording the screen needs the Composite extension (0.2 or
// later, to read a covered window's own pixels) and Damage (to know when it has been
// repainted). Posting pointer events needs XInput 2.2 or later (a second master pointer)
// and XTEST (to drive its slave device). The server is asked in the core protocol, without
// loading the extensions' libraries (x11_server_extensions.h).
// Posting also needs libXi and libXtst, which the tool opens itself: without them no event
// can be posted at all, so the answer is no, as on a server without the extensions, and
// status opens them to say so. The screen's answer is the server's alone: without
// libXcomposite and libXdamage a capture still reads every window that nothing covers.
// The system version is that of the newest system the tool knows, since every capability
// the tool gates on a version is answered by the extensions instead.
#include "platform/system.h"
#include "platform/x11/x11_xcb_of.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_input_libraries.h"
#include "platform/x11/x11_server_extensions.h"

namespace qh::platform {
namespace {

// The server is asked first: without the extensions there, the libraries stay unloaded.
bool postingInputPossible() {
  return x11::serverOffersPointerInput(x11::xcbOf(x11::display())) && x11::xinput() && x11::xtest();
}

class X11System final : public System {
 public:
  SystemVersion version() override { return {15, 0, 0}; }
  bool preflightPostEventAccess() override { return postingInputPossible(); }
  bool preflightScreenCaptureAccess() override { return x11::serverOffersWindowCapture(x11::xcbOf(x11::display())); }
  // Nobody is asked on X11: the answer is whether capture works.
  bool requestScreenCaptureAccess() override { return x11::serverOffersWindowCapture(x11::xcbOf(x11::display())); }
};

}  // namespace

System& x11System() {
  static X11System instance;
  return instance;
}

}  // namespace qh::platform
