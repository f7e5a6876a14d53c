#include "capture/point_request.h"

#include <cmath>

#include "app/strict_json.h"

namespace qh {
namespace {

// `value` as a 32-bit float when it becomes a finite one. Converting a double beyond the
// float range is undefined, so the range is tested first: from 2^128 − 2^103 on, a double
// would round to infinity.
std::optional<float> finiteFloat(double value) {
  const double overflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  if (!std::isfinite(value) || std::fabs(value) >= overflow) return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace

std::optional<ScreenPoint> decodePoint(std::string_view text) {
  const auto document = parseJson(text);
  if (!document) return std::nullopt;
  StrictObject request(*document);
  const double x = request.requiredNumber("x");
  const double y = request.requiredNumber("y");
  if (!request.ok()) return std::nullopt;
  const auto fx = finiteFloat(x), fy = finiteFloat(y);
  if (!fx || !fy) return std::nullopt;
  return ScreenPoint{*fx, *fy};
}

}  // namespace qh
