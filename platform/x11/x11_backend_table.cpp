// The X11 backend's accessors, handed to the executable that loads the backend as a module.
// In the test programs, which link the backend in, it goes unused.
#include "platform/backend_table.h"

extern "C" __attribute__((visibility("default"))) const qh::platform::BackendTable* quillaven_backend_table() {
  namespace p = qh::platform;
  static const p::BackendTable table{&p::accessibility, &p::events,       &p::inputState,
                                     &p::keyboardLayout, &p::overlayHost, &p::screenCapture,
                                     &p::system,         &p::windowList,  &p::workspace};
  return &table;
}
