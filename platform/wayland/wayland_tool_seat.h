#pragma once
// The seat the tool posts its input through: a seat of its own beside the person's, which
// the compositor's configuration makes (sway: `seat quillaven fallback false`), so that the
// tool's pointer and keys never move the person's cursor or keyboard focus. Its name is
// "quillaven", or what QUILLAVEN_SEAT says.
#include <string>

#include "platform/wayland/wayland_connection.h"

namespace qh::platform::wayland {

std::string toolSeatName();

// The tool's seat among the connection's; null when the compositor has no seat of that name.
const NamedSeat* toolSeat(const Connection& connection);

// Whether input can be posted: the compositor offers virtual pointers and keyboards, and
// the tool's seat exists.
bool inputOffered();

}  // namespace qh::platform::wayland
