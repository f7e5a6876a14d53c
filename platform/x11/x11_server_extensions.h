#pragma once
// Whether the server has the extensions that posting input and recording the screen need,
// asked in the core protocol and the extensions' own version requests on the connection's
// xcb side, without loading an extension's library: status asks on every run, and loading
// libXi, libXtst, libXcomposite and libXdamage (with libXext and libXfixes behind them) only
// to ask would cost it more than asking. The first question asks about all four
// extensions at once; each answer then costs one more round trip.
#include <xcb/xcb.h>

namespace qh::platform::x11 {

// XInput 2.2 or later (multi-pointer, raw events) and XTEST.
bool serverOffersPointerInput(xcb_connection_t* connection);

// Composite 0.2 or later (a covered window's own pixels) and DAMAGE (when it was repainted).
bool serverOffersWindowCapture(xcb_connection_t* connection);

}  // namespace qh::platform::x11
