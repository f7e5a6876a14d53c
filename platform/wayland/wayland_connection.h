#pragma once
// The process's one connection to the compositor (the display WAYLAND_DISPLAY names, in
// XDG_RUNTIME_DIR) and the globals the backend binds from it.
#include <wayland-client.h>

#include <deque>
#include <string>

#include "idle-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace qh::platform::wayland {

struct NamedOutput {
  wl_output* output = nullptr;
  std::string name;  // the compositor's name for it, as its IPC names it too
};

struct NamedSeat {
  wl_seat* seat = nullptr;
  std::string name;  // the compositor's name for it ("seat0"), as its IPC names it too
};

struct Connection {
  wl_display* display = nullptr;
  wl_shm* shm = nullptr;
  zwlr_screencopy_manager_v1* screencopy = nullptr;  // null where the compositor offers no screen copy
  // Null where the compositor offers no such devices or no idle timers (KDE's idle protocol).
  zwlr_virtual_pointer_manager_v1* virtualPointers = nullptr;
  zwp_virtual_keyboard_manager_v1* virtualKeyboards = nullptr;
  org_kde_kwin_idle* idle = nullptr;
  std::deque<NamedOutput> outputs;  // never moved: each is its listener's data
  std::deque<NamedSeat> seats;      // likewise
};

// The time stamp of an event the tool's devices post: milliseconds of the monotonic clock,
// since the protocols want milliseconds of one clock, whichever.
std::uint32_t eventTime();

// Connected and bound on the first call, from whichever thread makes it; null when no
// compositor answers. Used by one thread at a time.
Connection* connection();

}  // namespace qh::platform::wayland
