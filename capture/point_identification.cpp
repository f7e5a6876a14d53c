#include "capture/point_identification.h"

#include <cmath>
#include <optional>
#include <string>

#include "app/emit.h"
#include "app/standard_input.h"
#include "app/strict_json.h"
#include "app/tool_result.h"
#include "platform/accessibility.h"
#include "platform/workspace.h"

namespace qh {
namespace {

constexpr const char* INVALID_POINT = "Invalid pointer position.";
constexpr const char* NO_APP = "macOS could not identify the app at that point. Take a fresh screenshot and retry.";

[[noreturn]] void failPoint(const char* message) { emitAndEnd({{"ok", false}, {"message", message}}, 0); }

// `value` as a 32-bit float when it becomes a finite one. Converting a double beyond the
// float range is undefined, so the range is tested first: from 2^128 − 2^103 on, a double
// would round to infinity.
std::optional<float> finiteFloat(double value) {
  const double overflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  if (!std::isfinite(value) || std::fabs(value) >= overflow) return std::nullopt;
  return static_cast<float>(value);
}

struct ScreenPoint {
  float x = 0, y = 0;
};

std::optional<ScreenPoint> decodePoint(const std::optional<std::string>& input) {
  if (!input) return std::nullopt;
  const auto document = parseJson(*input);
  if (!document) return std::nullopt;
  StrictObject request(*document);
  const double x = request.requiredNumber("x");
  const double y = request.requiredNumber("y");
  if (!request.ok()) return std::nullopt;
  const auto fx = finiteFloat(x), fy = finiteFloat(y);
  if (!fx || !fy) return std::nullopt;
  return ScreenPoint{*fx, *fy};
}

std::optional<std::string> bundleIdAt(const ScreenPoint& point) {
  using platform::AXError;
  auto& ax = platform::accessibility();
  platform::AXElement element;
  if (ax.copyElementAtPosition(ax.systemWideElement(), point.x, point.y, element) != AXError::success) {
    return std::nullopt;
  }
  std::int32_t pid = 0;
  if (ax.getPid(element, pid) != AXError::success) return std::nullopt;
  const auto app = platform::workspace().runningApplication(pid);
  if (!app) return std::nullopt;
  return app->bundleId;
}

}  // namespace

void runComputerPoint() {
  const auto point = decodePoint(readStandardInput());
  if (!point) failPoint(INVALID_POINT);
  const auto bundleId = bundleIdAt(*point);
  if (!bundleId) failPoint(NO_APP);
  succeedTool({{"ok", true}, {"bundleId", *bundleId}});
}

}  // namespace qh
