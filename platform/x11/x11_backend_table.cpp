// The X11 backend's table: handed to the executable that loads the backend as a module
// (quillaven_backend_table), or returned directly in a program that links it in
// (platform/x11/linked/).
#include "platform/x11/x11_backend.h"

namespace qh::platform {

const BackendTable& x11BackendTable() {
  static constexpr BackendTable table{&x11Accessibility, &x11Events,       &x11InputState,
                                      &x11KeyboardLayout, &x11OverlayHost, &x11ScreenCapture,
                                      &x11System,         &x11WindowList,  &x11Workspace};
  return table;
}

}  // namespace qh::platform

extern "C" __attribute__((visibility("default"))) const qh::platform::BackendTable* quillaven_backend_table() {
  return &qh::platform::x11BackendTable();
}
