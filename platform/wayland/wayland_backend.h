#pragma once
// The Wayland backend's side of the seam: one object of each kind, made on first use. The
// program reaches them through the seam's accessors (platform/backend_table.h), which read
// them from the table wayland_backend_table.cpp fills.
#include "platform/backend_table.h"

namespace qh::platform {

Accessibility& waylandAccessibility();
Events& waylandEvents();
InputState& waylandInputState();
KeyboardLayout& waylandKeyboardLayout();
OverlayHost& waylandOverlayHost();
ScreenCapture& waylandScreenCapture();
System& waylandSystem();
WindowList& waylandWindowList();
Workspace& waylandWorkspace();

// Ends the process as when the backend does not load (status 70), with one line on
// standard error naming what it lacks: for the services that have no failure of their own.
[[noreturn]] void waylandServiceMissing(const char* what);

// The table of the accessors above.
const BackendTable& waylandBackendTable();

}  // namespace qh::platform
