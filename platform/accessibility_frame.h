#pragma once
// The on-screen frame of an accessibility element, as the capture tool's window choice and
// the pointer tool's press path both read it.
#include <optional>

#include "base/geometry.h"
#include "platform/accessibility.h"

namespace qh {

// How long an accessibility call to another app may wait for its answer.
inline constexpr float AX_MESSAGING_TIMEOUT_SECONDS = 1.0f;

// The element's "AXPosition" and "AXSize" as a rectangle, only when both are present,
// of the right kind, and the size is positive in both directions. Sets the element's
// messaging timeout first.
std::optional<Rect> accessibilityFrame(const platform::AXElement& element);

}  // namespace qh
