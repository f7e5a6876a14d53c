#include "capture/capture_request.h"

#include <cmath>
#include <limits>

#include "base/strict_json.h"

namespace qh {

std::optional<Capture> decodeCapture(std::string_view text) {
  const auto document = parseJson(text);
  if (!document) return std::nullopt;
  StrictObject request(*document);
  Capture capture;
  StrictObject display = request.requiredObject("display");
  capture.display = {display.requiredNumber("x"), display.requiredNumber("y"), display.requiredNumber("width"),
                     display.requiredNumber("height")};
  capture.bundleId = request.requiredString("bundleId");
  capture.maxEdge = request.requiredInteger("maxEdge", std::numeric_limits<std::int64_t>::min(),
                                            std::numeric_limits<std::int64_t>::max());
  capture.background = request.optionalBool("background").value_or(false);
  if (!request.ok() || !display.ok()) return std::nullopt;
  return capture;
}

bool acceptableCapture(const Capture& request) {
  const Rect& d = request.display;
  // Written so that NaN fails every comparison; a number too large for a double arrives
  // here as infinity when the parser does not refuse it, and fails as not finite.
  return !request.bundleId.empty() && request.maxEdge >= 1 && request.maxEdge <= MAX_CAPTURE_EDGE &&
         std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.width) && std::isfinite(d.height) &&
         d.width > 0 && d.height > 0;
}

}  // namespace qh
