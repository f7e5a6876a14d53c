#include "platform/accessibility_frame.h"

namespace qh {

std::optional<Rect> accessibilityFrame(const platform::AXElement& element) {
  using platform::AXError;
  using platform::AXValue;
  auto& ax = platform::accessibility();
  ax.setMessagingTimeout(element, AX_MESSAGING_TIMEOUT_SECONDS);
  AXValue position, size;
  if (ax.copyAttributeValue(element, "AXPosition", position) != AXError::success) return std::nullopt;
  if (ax.copyAttributeValue(element, "AXSize", size) != AXError::success) return std::nullopt;
  if (position.kind != AXValue::Kind::point || size.kind != AXValue::Kind::size) return std::nullopt;
  // Written so that a NaN size fails too.
  if (!(size.size.width > 0 && size.size.height > 0)) return std::nullopt;
  return Rect{position.point.x, position.point.y, size.size.width, size.size.height};
}

}  // namespace qh
