// The simulated desktop's table in the light image (app/full_image.h): the same objects,
// but the keyboard layout and the overlay host, which only the full image's modes ask for,
// are not linked in, and with them neither ICU nor cairo. Asking for one here is a fault
// of the build.
#include <cstdio>

#include "base/emit.h"
#include "platform/sim/sim_backend.h"

namespace qh::platform {
namespace {

// The status of a process whose own parts are missing or broken (EX_SOFTWARE).
constexpr int NOT_IN_THIS_IMAGE_STATUS = 70;

template <typename Part>
Part& notInThisImage() {
  std::fputs("quillaven-helper: this part of the simulated desktop is in the full image only\n", stderr);
  endProcess(NOT_IN_THIS_IMAGE_STATUS);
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
