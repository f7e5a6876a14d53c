// The simulated desktop's table in the light image (app/full_image.h): the same objects,
// but the keyboard layout and the overlay host, which only the full image's modes ask for,
// are not linked in, and with them neither ICU nor cairo. Asking for one here is a fault
// of the build.
#include "platform/sim/sim_backend.h"

namespace qh::platform {
namespace {

template <typename Part>
Part& notInThisImage() {
  partNotInThisImage("simulated desktop");
}

}  // namespace

const BackendTable& backendTable() {
  static constexpr BackendTable table{&simAccessibility,
                                      &simEvents,
                                      &simInputState,
                                      &notInThisImage<KeyboardLayout>,
                                      &notInThisImage<OverlayHost>,
                                      &simScreenCapture,
                                      &simSystem,
                                      &simWindowList,
                                      &simWorkspace};
  return table;
}

}  // namespace qh::platform
