#include "pointer/press_target.h"

#include <cmath>

#include "base/finite_float.h"
#include "platform/accessibility_frame.h"
#include "pointer/fail_pointer.h"
#include "pointer/pointer_guard.h"
#include "pointer/pointer_lines.h"

namespace qh {
namespace {

using platform::AXElement;
using platform::AXError;
using platform::AXValue;

bool offersPress(const AXElement& element) {
  AXValue names;
  if (platform::accessibility().copyActionNames(element, names) != AXError::success) return false;
  if (names.kind != AXValue::Kind::list) return false;
  bool press = false;
  for (const auto& name : names.list) {
    if (name.kind != AXValue::Kind::string) return false;
    press = press || name.string == "AXPress";
  }
  return press;
}

std::optional<AXElement> windowOf(const AXElement& element) {
  AXValue window;
  if (platform::accessibility().copyAttributeValue(element, "AXWindow", window) != AXError::success)
    return std::nullopt;
  if (window.kind != AXValue::Kind::element) return std::nullopt;
  return window.element;
}

bool within(double a, double b) { return std::abs(a - b) <= PRESS_WINDOW_TOLERANCE; }  // NaN: false

bool matchesCapturedFrame(const Rect& frame, const PointerBounds& captured) {
  return within(frame.x, captured.x) && within(frame.y, captured.y) && within(frame.width, captured.width) &&
         within(frame.height, captured.height);
}

}  // namespace

bool pressEligible(const PointerInput& input) {
  return input.type == "click" && !input.rightButton() && !input.doubleClick;
}

std::optional<AXElement> exactPressTarget(const PointerInput& input, Point point) {
  // The hit test takes 32-bit floats: a point beyond their range cannot be asked about, and
  // the click goes through events, which carry the point's full coordinates.
  const auto x = finiteFloat(point.x), y = finiteFloat(point.y);
  if (!x || !y) return std::nullopt;
  auto& ax = platform::accessibility();
  // Behind other apps, hit-test among the app's own windows; in front, take whatever is on
  // top there, so a panel of another app covering the point is never pressed through.
  const AXElement root = input.background ? ax.applicationElement(input.targetPid) : ax.systemWideElement();
  AXElement element;
  if (ax.copyElementAtPosition(root, *x, *y, element) != AXError::success) return std::nullopt;
  ax.setMessagingTimeout(element, AX_MESSAGING_TIMEOUT_SECONDS);
  std::int32_t pid = 0;
  if (ax.getPid(element, pid) != AXError::success || pid != input.targetPid) return std::nullopt;
  const auto frame = accessibilityFrame(element);
  if (!frame || !frame->contains(point)) return std::nullopt;
  if (!offersPress(element)) return std::nullopt;
  const auto window = windowOf(element);
  if (!window) return std::nullopt;
  const auto windowFrame = accessibilityFrame(*window);
  if (!windowFrame || !matchesCapturedFrame(*windowFrame, input.windowBounds)) return std::nullopt;
  return element;
}

void pressElement(const AXElement& element, Point point) {
  ensurePointerTarget();
  showPointer(point);
  // Once the press is sent the app may have acted on it; clicking again with mouse events
  // could act twice, so a refusal is reported, not retried.
  if (platform::accessibility().performAction(element, "AXPress") != AXError::success)
    failPointer(PRESS_UNVERIFIED);
}

}  // namespace qh
