#pragma once
// Who owns a window on X11. An application's identifier (what the tool calls its bundle
// identifier) is its GTK application id ("_GTK_APPLICATION_ID", e.g. "org.gnome.Calculator"),
// else the class part of "WM_CLASS" (e.g. "XTerm"), else the name of its program; its
// process is "_NET_WM_PID".
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>

namespace qh::platform::x11 {

struct WindowOwner {
  std::optional<std::int32_t> pid;
  std::optional<std::string> applicationId;
};

WindowOwner windowOwner(Display* dpy, Window window);

// The same in two steps, so that the owners of many windows cost one round trip: the
// requests for the three properties, sent at once, and the owner from their replies.
struct OwnerRequests {
  xcb_get_property_cookie_t pid, gtkApplicationId, windowClass;
};
OwnerRequests requestOwner(Display* dpy, Window window);
WindowOwner ownerFromReplies(Display* dpy, const OwnerRequests& requests);

// The choice among the three names; an empty name counts as none.
std::optional<std::string> chooseApplicationId(const std::optional<std::string>& gtkApplicationId,
                                               const std::optional<std::string>& windowClass,
                                               const std::optional<std::string>& programName);

// The file name of the process's program ("/usr/bin/xterm" gives "xterm"), if it can be read.
std::optional<std::string> programName(std::int32_t pid);

}  // namespace qh::platform::x11
