#include "pointer/pointer_validation.h"

#include <cmath>

namespace qh {
namespace {

constexpr std::int32_t MAX_SCROLL_LINES = 100;

bool knownType(const std::string& type) {
  return type == "move" || type == "click" || type == "scroll" || type == "drag";
}

bool scrollInRange(std::optional<std::int32_t> amount) {
  return !amount || (*amount >= -MAX_SCROLL_LINES && *amount <= MAX_SCROLL_LINES);
}

// Rect::contains already leaves out an empty or NaN frame; the finiteness test keeps an
// infinite point out of a frame whose size is infinite too.
bool insideFrame(const PointerInput& input, Point p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && input.windowBounds.rect().contains(p);
}

}  // namespace

std::optional<PointerFailure> requestProblem(const PointerInput& input) {
  if (!knownType(input.type)) return STALE_REQUEST;
  if (input.targetPid <= 0) return STALE_REQUEST;
  if (input.windowId == 0) return STALE_REQUEST;
  if (!std::isfinite(input.x) || !std::isfinite(input.y)) return STALE_REQUEST;
  if (!insideFrame(input, input.point())) return STALE_REQUEST;
  if (!scrollInRange(input.dx)) return STALE_REQUEST;
  if (!scrollInRange(input.dy)) return STALE_REQUEST;
  return std::nullopt;
}

std::optional<PointerFailure> endPointProblem(const PointerInput& input) {
  if (!insideFrame(input, input.endPoint())) return END_OUTSIDE_WINDOW;
  return std::nullopt;
}

}  // namespace qh
