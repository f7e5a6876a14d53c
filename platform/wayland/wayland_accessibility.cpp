// Accessibility under a wlroots compositor, at the level of windows: an app's focused and
// main window, a window's position, size and role, and the window at a point, all from
// the compositor's IPC (the same reading as the window list and capture, so that they
// agree on every window's bounds). Elements inside windows are not reached: the element at
// a point is the window there, no element offers an action, and none takes text.
#include <cstdlib>
#include <optional>

#include "platform/accessibility.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wayland_compositor_ipc.h"
#include "platform/wayland/wayland_desktop.h"

namespace qh::platform {
namespace {

using wayland::CompositorDesktop;
using wayland::CompositorWindow;

constexpr std::string_view WINDOW_PREFIX = "window:";

AXElement windowElement(const CompositorWindow& window) {
  return {AXElement::Kind::element, window.pid.value_or(0), std::string(WINDOW_PREFIX) + std::to_string(window.id)};
}

std::optional<std::uint32_t> windowIdOf(const AXElement& element) {
  if (element.kind != AXElement::Kind::element || !element.id.starts_with(WINDOW_PREFIX)) return std::nullopt;
  return static_cast<std::uint32_t>(std::strtoul(element.id.c_str() + WINDOW_PREFIX.size(), nullptr, 10));
}

// The app's window with the person's focus; else (for the main window) its front-most shown one.
const CompositorWindow* appWindow(const CompositorDesktop& desktop, std::int32_t pid, bool focused) {
  for (const auto& window : desktop.windows) {
    if (window.pid != pid || !window.visible) continue;
    if (!focused || window.id == desktop.focusedWindow) return &window;
  }
  return nullptr;
}

AXValue elementValue(AXElement element) {
  AXValue value;
  value.kind = AXValue::Kind::element;
  value.element = std::move(element);
  return value;
}

AXError applicationAttribute(std::int32_t pid, std::string_view attribute, AXValue& value) {
  if (attribute == "AXRole") {
    value = AXValue::ofString("AXApplication");
    return AXError::success;
  }
  if (attribute == "AXParent" || attribute == "AXFocusedUIElement") return AXError::noValue;
  if (attribute != "AXFocusedWindow" && attribute != "AXMainWindow") return AXError::attributeUnsupported;
  const auto desktop = wayland::readDesktop();
  if (!desktop) return AXError::cannotComplete;
  const auto* window = appWindow(*desktop, pid, attribute == "AXFocusedWindow");
  if (!window) return AXError::noValue;
  value = elementValue(windowElement(*window));
  return AXError::success;
}

AXError windowAttribute(const CompositorWindow& window, std::string_view attribute, AXValue& value) {
  if (attribute == "AXPosition") {
    value.kind = AXValue::Kind::point;
    value.point = {window.frame.x, window.frame.y};
  } else if (attribute == "AXSize") {
    value.kind = AXValue::Kind::size;
    value.size = {window.frame.width, window.frame.height};
  } else if (attribute == "AXRole") {
    value = AXValue::ofString("AXWindow");
  } else if (attribute == "AXWindow") {
    value = elementValue(windowElement(window));
  } else if (attribute == "AXParent") {
    value = elementValue({AXElement::Kind::application, window.pid.value_or(0), ""});
  } else {
    return AXError::attributeUnsupported;
  }
  return AXError::success;
}

class WaylandAccessibility final : public Accessibility {
 public:
  AXElement systemWideElement() override { return {AXElement::Kind::systemWide, 0, ""}; }
  AXElement applicationElement(std::int32_t pid) override { return {AXElement::Kind::application, pid, ""}; }
  // Every answer comes from the compositor, which answers at once.
  AXError setMessagingTimeout(const AXElement&, float) override { return AXError::success; }

  AXError copyAttributeValue(const AXElement& asked, std::string_view attribute, AXValue& value) override {
    const AXElement element = asked;  // `asked` may live inside `value`
    value = AXValue{};
    if (element.kind == AXElement::Kind::systemWide) return AXError::attributeUnsupported;
    if (element.kind == AXElement::Kind::application) return applicationAttribute(element.pid, attribute, value);
    const auto id = windowIdOf(element);
    if (!id) return AXError::invalidUIElement;
    const auto desktop = wayland::readDesktop();
    if (!desktop) return AXError::cannotComplete;
    const auto* window = wayland::windowWithId(*desktop, *id);
    if (!window) return AXError::invalidUIElement;
    return windowAttribute(*window, attribute, value);
  }

  AXError copyElementAtPosition(const AXElement& root, float x, float y, AXElement& element) override {
    if (root.kind == AXElement::Kind::element) return AXError::illegalArgument;
    const auto desktop = wayland::readDesktop();
    if (!desktop) return AXError::cannotComplete;
    const auto pid = root.kind == AXElement::Kind::application ? std::optional(root.pid) : std::nullopt;
    const auto* window = wayland::windowAt(*desktop, {x, y}, pid);
    if (!window) return AXError::noValue;
    element = windowElement(*window);
    return AXError::success;
  }

  AXError getPid(const AXElement& element, std::int32_t& pid) override {
    if (element.kind == AXElement::Kind::systemWide || element.pid == 0) return AXError::invalidUIElement;
    pid = element.pid;
    return AXError::success;
  }

  AXError copyActionNames(const AXElement&, AXValue& names) override {
    names = AXValue{};
    names.kind = AXValue::Kind::list;
    return AXError::success;
  }
  AXError performAction(const AXElement&, std::string_view) override { return AXError::actionUnsupported; }
  AXError isAttributeSettable(const AXElement&, std::string_view, bool& settable) override {
    settable = false;
    return AXError::success;
  }
  AXError setAttributeValue(const AXElement&, std::string_view, const AXValue&) override {
    return AXError::attributeUnsupported;
  }
};

}  // namespace

Accessibility& waylandAccessibility() {
  static WaylandAccessibility instance;
  return instance;
}

}  // namespace qh::platform
