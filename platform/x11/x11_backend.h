#pragma once
// The X11 backend's side of the seam: one object of each kind, made on first use. The
// program reaches them through the seam's accessors (platform/backend_table.h), which
// read them from the table x11_backend_table.cpp fills.
#include "platform/backend_table.h"

namespace qh::platform {

Accessibility& x11Accessibility();
Events& x11Events();
InputState& x11InputState();
KeyboardLayout& x11KeyboardLayout();
OverlayHost& x11OverlayHost();
ScreenCapture& x11ScreenCapture();
System& x11System();
WindowList& x11WindowList();
Workspace& x11Workspace();

// The table of the accessors above.
const BackendTable& x11BackendTable();

}  // namespace qh::platform
