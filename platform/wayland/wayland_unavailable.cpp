// The services the Wayland backend does not offer: the overlay's panel (and the held
// modifiers, wayland_input_state.cpp). The watcher and the overlay,
// which have no failure of their own for a missing service, end as when the backend
// itself does not load: status 70 and one line on standard error that names what is
// missing.
#include <cstdio>

#include "base/emit.h"
#include "platform/wayland/wayland_backend.h"

namespace qh::platform {
namespace {

// The status of a process whose own parts are missing (EX_SOFTWARE), as for a missing backend.
constexpr int SERVICE_MISSING_STATUS = 70;

}  // namespace

void waylandServiceMissing(const char* what) {
  std::fprintf(stderr, "quillaven-helper: the Wayland backend has no %s\n", what);
  endProcess(SERVICE_MISSING_STATUS);
}

OverlayHost& waylandOverlayHost() { waylandServiceMissing("overlay panel"); }

}  // namespace qh::platform
