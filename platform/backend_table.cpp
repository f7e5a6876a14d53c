// The seam's accessors, defined once for every backend over the program's table.
#include "platform/backend_table.h"

namespace qh::platform {

Accessibility& accessibility() { return backendTable().accessibility(); }
Events& events() { return backendTable().events(); }
InputState& inputState() { return backendTable().inputState(); }
KeyboardLayout& keyboardLayout() { return backendTable().keyboardLayout(); }
OverlayHost& overlayHost() { return backendTable().overlayHost(); }
ScreenCapture& screenCapture() { return backendTable().screenCapture(); }
System& system() { return backendTable().system(); }
WindowList& windowList() { return backendTable().windowList(); }
Workspace& workspace() { return backendTable().workspace(); }

}  // namespace qh::platform
