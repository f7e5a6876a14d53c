// The simulated desktop fills the seam's table when it is linked in, as it always is.
#include "platform/sim/sim_backend.h"

namespace qh::platform {

const BackendTable& backendTable() {
  static constexpr BackendTable table{&simAccessibility, &simEvents,       &simInputState,
                                      &simKeyboardLayout, &simOverlayHost, &simScreenCapture,
                                      &simSystem,         &simWindowList,  &simWorkspace};
  return table;
}

}  // namespace qh::platform
