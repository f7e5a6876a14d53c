#pragma once
// The windows the window manager manages, front to back in its stacking order, with their
// owners, layers and bounds. Everything the backend says about windows (the window list,
// shareable content, the front app, the window at a point) comes from here, so that all
// of them agree on the same window ids and the same bounds.
#include <X11/X.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "platform/x11/x11_identity.h"

namespace qh::platform::x11 {

// Window layers, numbered as the tool's window levels: ordinary windows 0, windows kept
// above others (by their state or their kind: utility, toolbar, torn-off menu) 3, docks
// and panels 20, notifications 25.
inline constexpr std::int64_t LAYER_NORMAL = 0;
inline constexpr std::int64_t LAYER_ABOVE = 3;
inline constexpr std::int64_t LAYER_DOCK = 20;
inline constexpr std::int64_t LAYER_NOTIFICATION = 25;

struct ManagedWindow {
  Window id = 0;  // the application's own (client) window, not the manager's frame
  WindowOwner owner;
  std::int64_t layer = LAYER_NORMAL;
  bool desktop = false;   // the desktop background, never listed
  bool viewable = false;  // mapped, and every ancestor mapped
  bool hidden = false;    // minimised
  Rect frame;             // the client window's area in root coordinates, border excluded
  bool onScreen() const { return viewable && !hidden; }
};

// Front to back; desktop windows included (callers leave them out). Two round trips to the
// server, whatever the number of windows, and a third when a window names no process
// (x11_window_descriptions.h).
std::vector<ManagedWindow> managedWindows(xcb_connection_t* connection);

// The window the manager names active (focused), if any.
std::optional<Window> activeWindow(xcb_connection_t* connection);

// While a scope is open on a thread, managedWindows and activeWindow answer that thread
// from one reading of the server, taken at the first question; without one, each question
// asks the server again.
//
// Meant for one capture request, whose shareable content, front app and focused window's
// bounds are asked one after the other within a millisecond or two, and which listed the
// windows five times over for them. The answers cannot usefully differ in that time, and
// agreeing with each other is what the capture needs: the window it reads is one the
// shareable content listed. Nothing acts on a window through the scope: the capture reads
// pixels of the window chosen, and a window gone meanwhile fails as it always did, since
// the picture is asked of the server, not of the scope. The scope ends with the handling
// of the request's shareable content; tools that act (keys, pointer) open none and ask the
// server each time. Scopes nest; an inner one reads afresh.
// One connection per scope: the shared one, as a rule.
class ListingScope {
 public:
  ListingScope();
  ~ListingScope();
  ListingScope(const ListingScope&) = delete;
  ListingScope& operator=(const ListingScope&) = delete;

  struct Listing {
    xcb_connection_t* connection = nullptr;  // the connection it was read on
    std::vector<ManagedWindow> windows;
    std::optional<Window> active;
  };
  // The innermost scope's listing, read on first use; null without a scope, or when the
  // scope's listing was read on another connection (that question goes to the server).
  static const Listing* listing(xcb_connection_t* connection);

 private:
  std::optional<Listing> listing_;
  ListingScope* outer_;
};

// The layer of a window from the names of its types and states (e.g. "_NET_WM_WINDOW_TYPE_DOCK",
// "_NET_WM_STATE_ABOVE"); the first type that is known decides the kind.
std::int64_t windowLayer(const std::vector<std::string>& types, const std::vector<std::string>& states);

}  // namespace qh::platform::x11
