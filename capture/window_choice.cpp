#include "capture/window_choice.h"

#include <cmath>

namespace qh {
namespace {

// Edges and sizes of a rectangle as the system's geometry functions give them: of the
// standardised rectangle, so a negative size counts from the other edge.
double minX(const Rect& r) { return r.width < 0 ? r.x + r.width : r.x; }
double minY(const Rect& r) { return r.height < 0 ? r.y + r.height : r.y; }
double width(const Rect& r) { return std::fabs(r.width); }
double height(const Rect& r) { return std::fabs(r.height); }

// A NaN difference fails the comparison, so a NaN frame never matches.
bool close(double a, double b) { return std::fabs(a - b) <= FRAME_MATCH_TOLERANCE; }

bool sameWindow(const Rect& candidate, const Rect& focused) {
  return close(minX(candidate), minX(focused)) && close(minY(candidate), minY(focused)) &&
         close(width(candidate), width(focused)) && close(height(candidate), height(focused));
}

std::optional<std::size_t> largest(std::span<const Rect> frames) {
  if (frames.empty()) return std::nullopt;
  std::size_t best = 0;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    // Strictly greater: equal areas keep the earlier window, and a NaN area never wins.
    if (height(frames[i]) * width(frames[i]) > height(frames[best]) * width(frames[best])) best = i;
  }
  return best;
}

}  // namespace

std::optional<std::size_t> captureWindowIndex(std::span<const Rect> frames, std::optional<Rect> focused) {
  if (focused) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (sameWindow(frames[i], *focused)) return i;
    }
  }
  return largest(frames);
}

}  // namespace qh
