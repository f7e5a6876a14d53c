#pragma once
// sway's answers to get_tree and get_seats read as the backend's desktop
// (docs/wayland.md says how each part maps).
#include <nlohmann/json.hpp>

#include "platform/wayland/wayland_compositor_ipc.h"

namespace qh::platform::wayland {

// The seat whose focus is the person's: "seat0", sway's default, else the first listed.
inline constexpr const char* PERSON_SEAT = "seat0";

// The windows front to back, the outputs, and the person's focus. A node that lacks what
// a window needs (a number, its rectangles) is left out; an answer that is not sway's tree
// gives an empty desktop.
CompositorDesktop swayDesktop(const nlohmann::json& tree, const nlohmann::json& seats);

}  // namespace qh::platform::wayland
