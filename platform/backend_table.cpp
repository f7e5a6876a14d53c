// The seam's accessors, defined once for every backend over the program's table.
#include "platform/backend_table.h"

#include <cstdio>

#include "base/emit.h"

namespace qh::platform {
namespace {

// The status of a process whose own parts are missing or broken (EX_SOFTWARE).
constexpr int NOT_IN_THIS_IMAGE_STATUS = 70;

}  // namespace

void partNotInThisImage(const char* backend) {
  std::fprintf(stderr, "quillaven-helper: this part of the %s is not in this image\n", backend);
  endProcess(NOT_IN_THIS_IMAGE_STATUS);
}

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
