#pragma once
// Connections to the X server named by DISPLAY. Every service of the backend shares one
// connection, opened on first use, from whatever thread; a service that must read events
// that others select too (the input watcher, the overlay) opens a private one. Capture
// alone reads events on the shared connection, the damage notices it asked for.
#include <X11/Xlib.h>

namespace qh::platform::x11 {

// The shared connection; null when no X server answers. Xlib is made thread-safe and its
// error handler replaced before the first connection, so that a window vanishing between
// two requests is an error a caller sees, never the end of the process.
Display* display();

// A private connection of the caller's own, or null. Close it with XCloseDisplay.
Display* openPrivateDisplay();

// Runs requests and reports whether the server answered any of them with an error since
// the last call on this thread (or since `resetErrors`).
void resetErrors();
bool errorsSinceReset(Display* dpy);

}  // namespace qh::platform::x11
