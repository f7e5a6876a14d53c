#include "overlay/overlay_update.h"

#include <cmath>

#include "base/strict_json.h"

namespace qh {
namespace {

bool withinBounds(std::optional<double> coordinate) {
  // NaN and the infinities fail the comparison as well as the finiteness test.
  return coordinate && std::isfinite(*coordinate) && std::fabs(*coordinate) <= MAX_POINTER_COORDINATE;
}

}  // namespace

std::optional<Point> PointerOverlayUpdate::point() const {
  if (type != POINTER_POSITION || !withinBounds(x) || !withinBounds(y)) return std::nullopt;
  return Point{*x, *y};
}

std::optional<PointerOverlayUpdate> decodePointerOverlayUpdate(std::string_view line) {
  const auto json = parseJson(line);
  if (!json) return std::nullopt;
  StrictObject object(*json);
  PointerOverlayUpdate update;
  update.type = object.requiredString("type");
  update.x = object.optionalNumber("x");
  update.y = object.optionalNumber("y");
  if (!object.ok()) return std::nullopt;
  return update;
}

bool isAcceptable(const PointerOverlayUpdate& update) {
  return update.type == POINTER_HIDE || update.point().has_value();
}

}  // namespace qh
