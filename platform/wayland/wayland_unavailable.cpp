// The services the Wayland backend does not offer: posting input (the pointer and
// keyboard devices), the input state the watcher polls and the keyboard layout. The
// pointer and keyboard tools never ask for them: the system answers that this process may
// not post input, and they fail as without that permission. The watcher, which has no
// failure of its own for a missing service, ends as when the backend itself does not
// load: status 70 and one line on standard error that names what is missing.
#include <cstdio>

#include "base/emit.h"
#include "platform/wayland/wayland_backend.h"

namespace qh::platform {
namespace {

// The status of a process whose own parts are missing (EX_SOFTWARE), as for a missing backend.
constexpr int SERVICE_MISSING_STATUS = 70;

[[noreturn]] void serviceMissing(const char* what) {
  std::fprintf(stderr, "quillaven-helper: the Wayland backend has no %s\n", what);
  endProcess(SERVICE_MISSING_STATUS);
}

}  // namespace

Events& waylandEvents() { serviceMissing("input devices to post events through"); }
InputState& waylandInputState() { serviceMissing("reading of the keyboard and pointer state"); }
KeyboardLayout& waylandKeyboardLayout() { serviceMissing("keyboard layout"); }

}  // namespace qh::platform
