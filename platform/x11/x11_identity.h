#pragma once
// Who owns a window on X11. An application's identifier (what the tool calls its bundle
// identifier) is its GTK application id ("_GTK_APPLICATION_ID", e.g. "org.gnome.Calculator"),
// else the class part of "WM_CLASS" (e.g. "XTerm"), else the name of its program; its
// process is "_NET_WM_PID", else the process of the client that made the window, which the
// X-Resource extension knows for a client on the server's own machine (docs/x11-identity.md).
#include <X11/X.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qh::platform::x11 {

struct WindowOwner {
  std::optional<std::int32_t> pid;
  std::optional<std::string> applicationId;
};

WindowOwner windowOwner(xcb_connection_t* connection, Window window);

// The same in three steps, so that the owners of many windows cost one round trip, and a
// second one only when a window names no process: the requests for the three properties,
// sent at once (with the question whether the server has the X-Resource extension, asked
// once per connection), the owner from their replies, then the processes of the clients
// of the windows still without one, all in one request.
struct OwnerRequests {
  xcb_get_property_cookie_t pid, gtkApplicationId, windowClass;
};
OwnerRequests requestOwner(xcb_connection_t* connection, Window window);
WindowOwner ownerFromReplies(xcb_connection_t* connection, const OwnerRequests& requests);

struct UnownedWindow {
  Window window;
  WindowOwner* owner;  // without a process
};
// Each owner whose client's process the server knows takes it, and the program's name
// where the window names no application. A window of a client on another machine keeps
// none, as do all of them on a server without the extension (version 1.2 or later).
void addClientProcesses(xcb_connection_t* connection, const std::vector<UnownedWindow>& windows);

// The choice among the three names; an empty name counts as none.
std::optional<std::string> chooseApplicationId(const std::optional<std::string>& gtkApplicationId,
                                               const std::optional<std::string>& windowClass,
                                               const std::optional<std::string>& programName);

}  // namespace qh::platform::x11
