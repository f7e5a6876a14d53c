#pragma once
// The app in front on X11: the process that owns the window the window manager names
// active (`_NET_ACTIVE_WINDOW`). The tools ask before every key stroke and pointer event,
// so while the same window stays active it costs no request: the active window is
// followed through the server's change notices (x11_active_window_watch.h), a window's
// process never changes, and the app entry (a dozen requests and more, one per window) is
// looked up again only when another window becomes active.
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/workspace.h"

namespace qh::platform::x11 {

struct FrontApp {
  Window window = None;  // the active window
  RunningApp app;        // the application that owns it
};

// Reads the active window; `appOfPid` gives the entry of the process that owns it.
std::optional<FrontApp> readFrontApp(Display* dpy, const std::function<std::optional<RunningApp>(std::int32_t)>& appOfPid);

// What the last read found, without asking the server again: where a key goes after the
// check before it found its app in front.
std::optional<FrontApp> lastFrontApp();

}  // namespace qh::platform::x11
