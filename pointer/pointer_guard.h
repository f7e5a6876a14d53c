#pragma once
// The check that runs before every event of a pointer action: the host is still the
// parent, no person is using the computer where that matters, and the approved app and
// its captured window are unchanged.
namespace qh {

// Returns when the action may go on; otherwise ends the process through failPointer with
// "user_interrupted" or "app_changed". Turns the main run loop once, so a SIGTERM that
// arrived meanwhile is acted on here.
void ensurePointerTarget();

}  // namespace qh
