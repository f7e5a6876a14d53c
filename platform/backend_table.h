#pragma once
// The platform seam as one table of accessors, for a backend built as a module of its own
// and loaded when a mode first needs it (see platform/x11/module/).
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

}  // namespace qh::platform

// The one name a backend module exports.
#define QH_BACKEND_TABLE_SYMBOL "quillaven_backend_table"
