#pragma once
// The tool's own input devices on a test's X server: its second master and their slaves,
// all named after the tool. A run that ended must leave none behind.
#include <X11/Xlib.h>

namespace qh::test {

// How many of the tool's devices the server has now.
int toolDeviceCount(Display* dpy);

}  // namespace qh::test
