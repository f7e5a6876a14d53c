#pragma once
// The guarded events of the current pointer action and the waits between them.
#include <cstdint>

#include "platform/events.h"

namespace qh {

// Runs the main run loop for `seconds`; a signal that cancels the action is acted on
// meanwhile.
void pause(double seconds);

// One mouse event of the action: guard check, create, route, click state, keep its
// release in case the action stops while the button is down, position line, post.
void mouse(platform::EventType type, Point point, platform::MouseButton button, std::int64_t clickState);

// One scroll event of the action at the action point, carrying the whole amount.
void scrollEvent();

}  // namespace qh
