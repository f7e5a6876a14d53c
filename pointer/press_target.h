#pragma once
// A plain left click on a control that offers "AXPress" is delivered as that action, with
// no mouse event at all, when the control provably belongs to the approved app and to
// the captured window.
#include <optional>

#include "platform/accessibility.h"
#include "pointer/pointer_request.h"

namespace qh {

// How far the control's window may lie from the captured frame, per coordinate.
inline constexpr double PRESS_WINDOW_TOLERANCE = 2.0;

// Whether the request is a plain left click (not right, not double).
bool pressEligible(const PointerInput& input);

// The control at `point` to press, or none when any step of the search fails; the click
// then goes through synthesised events.
std::optional<platform::AXElement> exactPressTarget(const PointerInput& input, Point point);

// Guard check, position line, then "AXPress"; a refusal ends the process with
// "input_unverified", never a retry with mouse events.
void pressElement(const platform::AXElement& element, Point point);

}  // namespace qh
