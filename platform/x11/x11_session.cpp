#include "platform/x11/x11_xcb_of.h"
#include "platform/x11/x11_session.h"

#include <X11/extensions/scrnsaver.h>

#include "platform/x11/bus/x11_bus_services.h"
#include "platform/x11/x11_input_libraries.h"
#include "platform/x11/x11_properties.h"

namespace qh::platform::x11 {
namespace {

bool lockerHasLocked(Display* dpy) {
  const auto status = firstLong(xcbOf(dpy), DefaultRootWindow(dpy), "_SCREENSAVER_STATUS");
  return status && *status == atom(xcbOf(dpy), "LOCK");
}

// Without libXss, as without the extension: the screen saver is not known to be on.
bool screenSaverOn(Display* dpy) {
  const auto* saver = screenSaver();
  int eventBase = 0, errorBase = 0;
  if (!saver || !saver->queryExtension(dpy, &eventBase, &errorBase)) return false;
  XScreenSaverInfo* info = saver->allocInfo();
  if (!info) return false;
  const bool on = saver->queryInfo(dpy, DefaultRootWindow(dpy), info) && info->state == ScreenSaverOn;
  XFree(info);
  return on;
}

}  // namespace

nlohmann::json sessionDictionary(Display* dpy) {
  // The system bus's code is loaded here, at the first tap, not when the watcher starts.
  BusServices* bus = busServices();
  const auto login = bus ? bus->loginSessionState() : std::nullopt;
  nlohmann::json dictionary = {
      {"CGSSessionScreenIsLocked", (login && login->lockedHint) || lockerHasLocked(dpy) || screenSaverOn(dpy)}};
  if (login) dictionary["kCGSSessionOnConsoleKey"] = login->active;
  return dictionary;
}

}  // namespace qh::platform::x11
