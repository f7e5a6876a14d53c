// The Wayland backend's table: handed to the executable that loads the backend as a module
// (quillaven_backend_table), or returned directly in a program that links it in
// (platform/wayland/linked/).
#include "platform/wayland/wayland_backend.h"

namespace qh::platform {

const BackendTable& waylandBackendTable() {
  static constexpr BackendTable table{&waylandAccessibility, &waylandEvents,       &waylandInputState,
                                      &waylandKeyboardLayout, &waylandOverlayHost, &waylandScreenCapture,
                                      &waylandSystem,         &waylandWindowList,  &waylandWorkspace};
  return table;
}

}  // namespace qh::platform

extern "C" __attribute__((visibility("default"))) const qh::platform::BackendTable* quillaven_backend_table() {
  return &qh::platform::waylandBackendTable();
}
