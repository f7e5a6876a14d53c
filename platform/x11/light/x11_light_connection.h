#pragma once
// The light image's one connection to the X server DISPLAY names: xcb's own, with no Xlib
// behind it, opened on first use and kept to the end of the process.
#include <xcb/xcb.h>

namespace qh::platform::x11 {

// Null when no X server answers.
xcb_connection_t* lightConnection();

}  // namespace qh::platform::x11
