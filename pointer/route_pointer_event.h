#pragma once
// Stamping one synthesised pointer event so that it reaches the captured window of the
// approved app alone, whatever is in front and wherever the physical pointer is.
#include <cstdint>

#include "platform/events.h"

namespace qh {

// Sets the location to `point`, clears the flags (no modifier the person holds is added),
// then sets the target process (40), the window under the pointer (91), the window under
// the pointer that can handle the event (92), the window number (51) and the event group
// (58), in that order. Posts nothing.
void routePointerEvent(platform::Event& event, std::int32_t pid, std::uint32_t window, Point point,
                       std::int64_t group = 1);

}  // namespace qh
