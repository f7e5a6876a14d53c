#pragma once
// The login session of this process as the desktop's session service (systemd-logind, on
// the system bus) sees it. Active: the session is the one in front on its seat, the one the
// keyboard talks to. LockedHint: the desktop says its screen is locked. Asked afresh at each
// call (the watcher asks only after a tap), so a switch of sessions counts at the next tap
// without any cost while nothing happens.
#include <optional>

namespace qh::platform::x11 {

struct LoginSessionState {
  bool active = true;
  bool lockedHint = false;
};

// Nothing when there is no system bus, no session service, or no session for this process.
std::optional<LoginSessionState> loginSessionState();

}  // namespace qh::platform::x11
