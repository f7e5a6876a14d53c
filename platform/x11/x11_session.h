#pragma once
// The login session as the watcher asks about it, on X11. Whether the session is the one on
// the console is not known to X: the desktop's session service tells it (its session's
// Active), and without that service the key is left out (a missing key never holds a tap
// back). The screen counts as locked while the service says so (LockedHint), while a screen
// locker that announces itself on the root window ("_SCREENSAVER_STATUS", first item the
// atom "LOCK") has locked it, or while the server's screen saver is on: either way the
// person's keys do not reach the desktop.
#include <X11/Xlib.h>

#include <nlohmann/json.hpp>

namespace qh::platform::x11 {

// {"CGSSessionScreenIsLocked": Boolean, "kCGSSessionOnConsoleKey": Boolean when known}
nlohmann::json sessionDictionary(Display* dpy);

}  // namespace qh::platform::x11
