#pragma once
// The four pointer actions as sequences of guarded events and waits.
namespace qh {

// Moves to the action point, then performs the request's type: nothing more for "move",
// a click (right, double, or both), a twelve-step drag to the end point, or one scroll.
void performPointerFlow();

}  // namespace qh
