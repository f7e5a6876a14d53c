#pragma once
// The checks a decoded pointer request must pass before anything touches the desktop.
// They are pure, so the mode can run them in order and fail on the first.
#include <optional>

#include "pointer/pointer_messages.h"
#include "pointer/pointer_request.h"

namespace qh {

// The action type, target, window, the start point inside the captured frame and the
// scroll amounts, in that order.
std::optional<PointerFailure> requestProblem(const PointerInput& input);

// The end point: finite and inside the captured frame.
std::optional<PointerFailure> endPointProblem(const PointerInput& input);

}  // namespace qh
