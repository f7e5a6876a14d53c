#pragma once
// The pixel size a window is captured at.
#include <cstdint>

#include "base/geometry.h"

namespace qh {

struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The window's size in points scaled so that its longer edge is at most `maxEdge` pixels,
// never enlarged past one pixel per point; each edge rounded half away from zero and at
// least 1. `frame` has a positive size; `maxEdge` is at least 1.
PixelSize captureImageSize(const Rect& frame, std::int64_t maxEdge);

}  // namespace qh
