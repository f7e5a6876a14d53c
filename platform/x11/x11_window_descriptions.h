#pragma once
// The managed windows' descriptions (owner, kind, state, bounds) asked for all at once:
// every request for every window goes out before the first reply is awaited, so a listing
// costs one round trip to the server whatever the number of windows, where asking property
// after property cost some eight per window; and one more when a window names no process
// (x11_identity.h).
#include <X11/X.h>
#include <xcb/xcb.h>

#include <vector>

#include "platform/x11/x11_identity.h"
#include "platform/x11/x11_managed_windows.h"

namespace qh::platform::x11 {

class PendingDescriptions {
 public:
  // Sends the requests about `ids` (they leave with the first reply awaited).
  PendingDescriptions(xcb_connection_t* connection, const std::vector<Window>& ids);
  ~PendingDescriptions();
  PendingDescriptions(const PendingDescriptions&) = delete;
  PendingDescriptions& operator=(const PendingDescriptions&) = delete;

  // The descriptions, in the order of the ids; a window that is gone by the time the server
  // reads the requests is left out. Called once.
  std::vector<ManagedWindow> collect();

 private:
  struct Requests {
    Window id = 0;
    OwnerRequests owner;
    xcb_get_property_cookie_t types, states;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
  };
  std::optional<ManagedWindow> describe(const Requests& requests);

  xcb_connection_t* connection_;
  std::vector<Requests> pending_;
  bool collected_ = false;
};

// The names of the atoms the descriptions use, to be asked for together with others.
std::vector<const char*> descriptionAtomNames();

}  // namespace qh::platform::x11
