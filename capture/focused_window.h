#pragma once
// The frame of the window an app is working in, as its accessibility interface tells it.
#include <cstdint>
#include <optional>

#include "base/geometry.h"

namespace qh {

// The frame of the app's focused window, else of its main window; absent when the app
// does not answer (no Accessibility permission, say), which only leaves the choice of
// window to size.
std::optional<Rect> focusedWindowBounds(std::int32_t pid);

}  // namespace qh
