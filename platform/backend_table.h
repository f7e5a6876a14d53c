#pragma once
// The platform seam as one table of accessors that each backend fills. The accessors the
// modes call (accessibility(), workspace() …) are defined once, over backendTable()
// (backend_table.cpp); each program defines backendTable() once, as it gets its backend:
// a backend linked in returns its own table (platform/sim/sim_backend_table.cpp,
// platform/x11/linked/), an executable whose backend is a module loads the module on the
// first call (platform/module/).
#include "platform/accessibility.h"
#include "platform/events.h"
#include "platform/input_state.h"
#include "platform/keyboard_layout.h"
#include "platform/overlay_panel.h"
#include "platform/screen_capture.h"
#include "platform/system.h"
#include "platform/window_list.h"
#include "platform/workspace.h"

namespace qh::platform {

struct BackendTable {
  Accessibility& (*accessibility)();
  Events& (*events)();
  InputState& (*inputState)();
  KeyboardLayout& (*keyboardLayout)();
  OverlayHost& (*overlayHost)();
  ScreenCapture& (*screenCapture)();
  System& (*system)();
  WindowList& (*windowList)();
  Workspace& (*workspace)();
};

// The program's backend. Never fails: a backend that cannot be had ends the process.
const BackendTable& backendTable();

// For a part of the seam that an image leaves out (app/full_image.h): its mode table sends
// every mode that needs the part to another image, so a question here is a fault of the
// build. Names `backend` on standard error and ends the process with status 70.
[[noreturn]] void partNotInThisImage(const char* backend);

}  // namespace qh::platform

// The one name a backend module exports.
#define QH_BACKEND_TABLE_SYMBOL "quillaven_backend_table"
