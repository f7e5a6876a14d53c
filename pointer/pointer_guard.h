#pragma once
// The check that runs before every event of a pointer action: the host is still the
// parent, no person is using the computer where that matters, and the approved app and
// its captured window are unchanged.
#include <optional>

#include "base/geometry.h"

namespace qh {

// Returns when the action may go on; otherwise ends the process through failPointer with
// "user_interrupted" or "app_changed". Turns the main run loop once, so a signal that
// arrived meanwhile (a cancellation) is acted on here. Given the point of the event it precedes, it also
// checks that an event there would reach the captured window ("app_changed" otherwise).
void ensurePointerTarget(std::optional<Point> eventPoint = std::nullopt);

}  // namespace qh
