#include "capture/image_size.h"

#include <algorithm>
#include <cmath>

namespace qh {
namespace {

int pixels(double length, std::int64_t maxEdge) {
  const double rounded = std::round(length);  // halves away from zero
  // Also catches NaN, which an infinite frame would give.
  if (!(rounded >= 1)) return 1;
  return static_cast<int>(std::min(rounded, static_cast<double>(maxEdge)));
}

}  // namespace

PixelSize captureImageSize(const Rect& frame, std::int64_t maxEdge) {
  const double w = frame.width, h = frame.height;
  const double longer = w <= h ? h : w;
  const double scale = std::min(static_cast<double>(maxEdge) / longer, 1.0);
  return {pixels(w * scale, maxEdge), pixels(h * scale, maxEdge)};
}

}  // namespace qh
