// Accessibility on X11, window level only: an application's focused and main windows, a
// window's position and size, and the window at a point, all from the window manager's
// view (the same managed windows as the window list, so capture and point agree with it).
// The elements inside windows, their actions and settable attributes need the desktop's
// accessibility bus, which this backend does not use yet: those calls answer "not
// implemented".
#include <cstdlib>
#include <optional>

#include "platform/accessibility.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_managed_windows.h"

namespace qh::platform {
namespace {

constexpr std::string_view WINDOW_PREFIX = "window:";

AXElement windowElement(const x11::ManagedWindow& window) {
  return {AXElement::Kind::element, window.owner.pid.value_or(0), std::string(WINDOW_PREFIX) + std::to_string(window.id)};
}

std::optional<Window> windowIdOf(const AXElement& element) {
  if (element.kind != AXElement::Kind::element || !element.id.starts_with(WINDOW_PREFIX)) return std::nullopt;
  return static_cast<Window>(std::strtoul(element.id.c_str() + WINDOW_PREFIX.size(), nullptr, 10));
}

bool listable(const x11::ManagedWindow& window) { return window.onScreen() && !window.desktop; }

std::optional<x11::ManagedWindow> findWindow(Display* dpy, Window id) {
  for (auto& window : x11::managedWindows(dpy)) {
    if (window.id == id) return window;
  }
  return std::nullopt;
}

// The app's active window, else its front-most ordinary window.
std::optional<x11::ManagedWindow> appWindow(Display* dpy, std::int32_t pid, bool focused) {
  const auto active = x11::activeWindow(dpy);
  for (auto& window : x11::managedWindows(dpy)) {
    if (window.owner.pid != pid || !listable(window)) continue;
    if (focused ? window.id == active : window.layer == x11::LAYER_NORMAL) return window;
  }
  return std::nullopt;
}

AXValue elementValue(AXElement element) {
  AXValue value;
  value.kind = AXValue::Kind::element;
  value.element = std::move(element);
  return value;
}

class X11Accessibility final : public Accessibility {
 public:
  AXElement systemWideElement() override { return {AXElement::Kind::systemWide, 0, ""}; }
  AXElement applicationElement(std::int32_t pid) override { return {AXElement::Kind::application, pid, ""}; }
  AXError setMessagingTimeout(const AXElement&, float) override { return AXError::success; }

  AXError copyAttributeValue(const AXElement& element, std::string_view attribute, AXValue& value) override {
    Display* dpy = x11::display();
    if (!dpy) return AXError::apiDisabled;
    if (element.kind == AXElement::Kind::application) return applicationAttribute(dpy, element.pid, attribute, value);
    const auto id = windowIdOf(element);
    if (!id) return AXError::invalidUIElement;
    const auto window = findWindow(dpy, *id);
    if (!window) return AXError::invalidUIElement;
    if (attribute == "AXPosition") {
      value.kind = AXValue::Kind::point;
      value.point = {window->frame.x, window->frame.y};
    } else if (attribute == "AXSize") {
      value.kind = AXValue::Kind::size;
      value.size = {window->frame.width, window->frame.height};
    } else {
      return AXError::attributeUnsupported;
    }
    return AXError::success;
  }

  AXError copyElementAtPosition(const AXElement& root, float x, float y, AXElement& element) override {
    Display* dpy = x11::display();
    if (!dpy) return AXError::apiDisabled;
    const Point point{x, y};
    for (const auto& window : x11::managedWindows(dpy)) {
      if (!listable(window) || !window.frame.contains(point)) continue;
      if (root.kind == AXElement::Kind::application && window.owner.pid != root.pid) continue;
      element = windowElement(window);
      return AXError::success;
    }
    return AXError::noValue;
  }

  AXError getPid(const AXElement& element, std::int32_t& pid) override {
    if (element.kind == AXElement::Kind::systemWide || element.pid == 0) return AXError::invalidUIElement;
    pid = element.pid;
    return AXError::success;
  }

  AXError copyActionNames(const AXElement&, AXValue&) override { return AXError::notImplemented; }
  AXError performAction(const AXElement&, std::string_view) override { return AXError::notImplemented; }
  AXError isAttributeSettable(const AXElement&, std::string_view, bool&) override { return AXError::notImplemented; }
  AXError setAttributeValue(const AXElement&, std::string_view, const AXValue&) override {
    return AXError::notImplemented;
  }

 private:
  static AXError applicationAttribute(Display* dpy, std::int32_t pid, std::string_view attribute, AXValue& value) {
    if (attribute != "AXFocusedWindow" && attribute != "AXMainWindow") return AXError::attributeUnsupported;
    const auto window = appWindow(dpy, pid, attribute == "AXFocusedWindow");
    if (!window) return AXError::noValue;
    value = elementValue(windowElement(*window));
    return AXError::success;
  }
};

}  // namespace

Accessibility& accessibility() {
  static X11Accessibility instance;
  return instance;
}

}  // namespace qh::platform
