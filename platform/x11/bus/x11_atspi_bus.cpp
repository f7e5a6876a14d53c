#include "platform/x11/x11_xcb_of.h"
#include "platform/x11/bus/x11_atspi_bus.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>

#include "platform/x11/x11_display.h"
#include "platform/x11/x11_properties.h"

namespace qh::platform::x11 {
namespace {

// Until a caller sets its own, calls wait at most this long: a stopped or busy app must
// never hold the tool for libatspi's default of 25 seconds.
constexpr float DEFAULT_TIMEOUT_SECONDS = 1.0f;

// The bus is announced either by the session bus or by the launcher's property on the root
// window. With neither, joining would make libdbus try to start a session bus of its own.
bool busAnnounced() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  Display* dpy = display();
  if (!dpy) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(dpy, DefaultRootWindow(dpy), atom(xcbOf(dpy), "AT_SPI_BUS"), 0, 0, False,
                                        AnyPropertyType, &type, &format, &items, &remaining, &data) == Success &&
                     type != None;
  if (data) XFree(data);
  return found;
}

bool join() {
  if (!busAnnounced()) return false;
  // 0: joined now; 1: already joined. Anything else: no bus.
  if (atspi_init() > 1) return false;
  setAtspiCallTimeout(DEFAULT_TIMEOUT_SECONDS);
  return true;
}

}  // namespace

bool atspiAvailable() {
  static const bool available = join();
  return available;
}

void setAtspiCallTimeout(float seconds) {
  if (!(seconds > 0)) return;  // the API's 0 means "the default": keep ours
  const auto ms = static_cast<int>(std::lround(seconds * 1000.0f));
  // The second limit (for the first call to a new app) must be 0: with libatspi's default a
  // fresh client waited the full 15 s startup limit.
  atspi_set_timeout(ms, 0);
}

bool atspiSucceeded(GError*& error) {
  if (!error) return true;
  g_error_free(error);
  error = nullptr;
  return false;
}

}  // namespace qh::platform::x11
