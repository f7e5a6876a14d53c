#pragma once
// Which of the approved app's windows a capture takes: the focused one when it is among
// the candidates, else the largest. A small window that is neither (a screen-sharing
// indicator strip, say) is never chosen; a small focused dialog wins over a large window.
#include <cstddef>
#include <optional>
#include <span>

#include "base/geometry.h"

namespace qh {

// How far, in points, a candidate's edges and size may differ from the focused frame's
// and still be the same window: the two sources round frames differently.
inline constexpr double FRAME_MATCH_TOLERANCE = 2.0;

// The index of the first candidate within the tolerance of `focused` in minimum x,
// minimum y, width and height; else of the largest by area (the earlier among equals);
// absent for no candidates.
std::optional<std::size_t> captureWindowIndex(std::span<const Rect> frames, std::optional<Rect> focused);

}  // namespace qh
