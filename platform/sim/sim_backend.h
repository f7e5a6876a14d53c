#pragma once
// The simulated desktop's side of the seam: one object of each kind, made on first use. The
// program reaches them through the seam's accessors (platform/backend_table.h), which
// read them from the table sim_backend_table.cpp fills.
#include "platform/backend_table.h"

namespace qh::platform {

Accessibility& simAccessibility();
Events& simEvents();
InputState& simInputState();
KeyboardLayout& simKeyboardLayout();
OverlayHost& simOverlayHost();
ScreenCapture& simScreenCapture();
System& simSystem();
WindowList& simWindowList();
Workspace& simWorkspace();

}  // namespace qh::platform
