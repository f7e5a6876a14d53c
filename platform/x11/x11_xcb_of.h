#pragma once
// The xcb side of an Xlib connection, for the readers that speak xcb alone
// (x11_properties.h, x11_managed_windows.h …); null for no connection.
#include <X11/Xlib-xcb.h>

namespace qh::platform::x11 {

inline xcb_connection_t* xcbOf(Display* dpy) { return dpy ? XGetXCBConnection(dpy) : nullptr; }

}  // namespace qh::platform::x11
