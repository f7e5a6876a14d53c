#include "point/point_request.h"

#include "base/finite_float.h"
#include "base/strict_json.h"

namespace qh {

std::optional<ScreenPoint> decodeScreenPoint(std::string_view text) {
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
