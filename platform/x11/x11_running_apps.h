#pragma once
// Running applications on X11: an application is a process that owns managed windows, its
// identifier that of its front-most window. Hidden means every window of the app is
// minimised. Read by the module's workspace (x11_workspace.cpp) and the light image's.
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/workspace.h"

namespace qh::platform::x11 {

// Applications in the order of their front-most window.
std::vector<RunningApp> runningApps(xcb_connection_t* connection);

std::optional<RunningApp> appWithPid(xcb_connection_t* connection, std::int32_t pid);

}  // namespace qh::platform::x11
