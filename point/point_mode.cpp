#include "point/point_mode.h"

#include <optional>
#include <string>

#include "base/emit.h"
#include "base/standard_input.h"
#include "base/tool_result.h"
#include "platform/accessibility.h"
#include "platform/workspace.h"
#include "point/point_request.h"

namespace qh {
namespace {

constexpr const char* INVALID_POINT = "Invalid pointer position.";
constexpr const char* NO_APP = "macOS could not identify the app at that point. Take a fresh screenshot and retry.";

[[noreturn]] void failPoint(const char* message) { emitAndEnd({{"ok", false}, {"message", message}}, 0); }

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

void runPointMode() {
  const auto input = readStandardInput();
  const auto point = input ? decodeScreenPoint(*input) : std::nullopt;
  if (!point) failPoint(INVALID_POINT);
  const auto bundleId = bundleIdAt(*point);
  if (!bundleId) failPoint(NO_APP);
  succeedTool({{"ok", true}, {"bundleId", *bundleId}});
}

}  // namespace qh
