#include "capture/focused_window.h"

#include "platform/accessibility.h"
#include "platform/accessibility_frame.h"

namespace qh {
namespace {

std::optional<Rect> windowFrame(const platform::AXElement& app, const char* attribute) {
  auto& ax = platform::accessibility();
  platform::AXValue window;
  if (ax.copyAttributeValue(app, attribute, window) != platform::AXError::success) return std::nullopt;
  if (window.kind != platform::AXValue::Kind::element) return std::nullopt;
  ax.setMessagingTimeout(window.element, AX_MESSAGING_TIMEOUT_SECONDS);
  return accessibilityFrame(window.element);
}

}  // namespace

std::optional<Rect> focusedWindowBounds(std::int32_t pid) {
  auto& ax = platform::accessibility();
  const auto app = ax.applicationElement(pid);
  ax.setMessagingTimeout(app, AX_MESSAGING_TIMEOUT_SECONDS);
  if (auto frame = windowFrame(app, "AXFocusedWindow")) return frame;
  return windowFrame(app, "AXMainWindow");
}

}  // namespace qh
