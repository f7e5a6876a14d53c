// What the Wayland backend does not offer ends the process plainly: the held modifiers the
// watcher polls (wayland_input_state.cpp). The watcher, which has no failure of its own
// for a missing service, ends as when the backend itself does not load: status 70 and one
// line on standard error that names what is missing.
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

}  // namespace qh::platform
