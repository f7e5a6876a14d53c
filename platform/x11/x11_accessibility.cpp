// Accessibility on X11. Windows come from the window manager's view (the same managed
// windows as the window list, so that capture, point and press agree on their bounds);
// everything inside a window comes from the desktop's accessibility bus (AT-SPI), found by
// X's stacking order and then the app's own hit test. Without a reachable bus the window
// answers still hold and the element at a point is the window there. The bus is asked
// through the bus services, which are loaded only when a question needs them: window
// answers load nothing.
#include <atomic>
#include <cstdlib>
#include <optional>

#include "platform/accessibility.h"
#include "platform/x11/x11_xcb_of.h"
#include "platform/x11/bus/x11_bus_services.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_managed_windows.h"
#include "platform/x11/x11_window_elements.h"
#include "platform/x11/x11_backend.h"

namespace qh::platform {
namespace {

using x11::listable;
using x11::ManagedWindow;
using x11::windowElement;
using x11::windowIdOf;

std::optional<ManagedWindow> findWindow(Display* dpy, Window id) {
  for (auto& window : x11::managedWindows(x11::xcbOf(dpy))) {
    if (window.id == id) return window;
  }
  return std::nullopt;
}

// The app's active window, else its front-most ordinary window.
std::optional<ManagedWindow> appWindow(Display* dpy, std::int32_t pid, bool focused) {
  const auto active = x11::activeWindow(x11::xcbOf(dpy));
  for (auto& window : x11::managedWindows(x11::xcbOf(dpy))) {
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

AXError frameAttribute(const Rect& frame, std::string_view attribute, AXValue& value) {
  if (attribute == "AXPosition") {
    value.kind = AXValue::Kind::point;
    value.point = {frame.x, frame.y};
  } else {
    value.kind = AXValue::Kind::size;
    value.size = {frame.width, frame.height};
  }
  return AXError::success;
}

bool isFrameAttribute(std::string_view attribute) { return attribute == "AXPosition" || attribute == "AXSize"; }

// A call timeout asked for before the bus services were loaded, applied as they load.
std::atomic<float> pendingCallTimeout{0};

// The bus services with the latest call timeout in force; null without them.
x11::BusServices* bus() {
  x11::BusServices* services = x11::busServices();
  if (!services) return nullptr;
  if (const float seconds = pendingCallTimeout.exchange(0); seconds > 0) services->setCallTimeout(seconds);
  return services;
}

// The bus services when `element` names one of the bus's objects, else null.
x11::BusServices* objectBus(const AXElement& element) {
  if (!x11::isBusElement(element)) return nullptr;
  x11::BusServices* services = bus();
  return services && services->namesObject(element) ? services : nullptr;
}

AXError applicationAttribute(Display* dpy, std::int32_t pid, std::string_view attribute, AXValue& value) {
  if (attribute == "AXRole") {
    value = AXValue::ofString("AXApplication");
    return AXError::success;
  }
  if (attribute == "AXParent") return AXError::noValue;
  if (attribute == "AXFocusedUIElement") {
    x11::BusServices* services = bus();
    const auto focused = services ? services->focusedElement(dpy, pid) : std::nullopt;
    if (!focused) return AXError::noValue;
    value = elementValue(*focused);
    return AXError::success;
  }
  if (attribute != "AXFocusedWindow" && attribute != "AXMainWindow") return AXError::attributeUnsupported;
  const auto window = appWindow(dpy, pid, attribute == "AXFocusedWindow");
  if (!window) return AXError::noValue;
  value = elementValue(windowElement(*window));
  return AXError::success;
}

AXError windowAttribute(const ManagedWindow& window, std::string_view attribute, AXValue& value) {
  if (isFrameAttribute(attribute)) return frameAttribute(window.frame, attribute, value);
  if (attribute == "AXRole") value = AXValue::ofString("AXWindow");
  else if (attribute == "AXWindow") value = elementValue(windowElement(window));
  else if (attribute == "AXParent") value = elementValue({AXElement::Kind::application, window.owner.pid.value_or(0), ""});
  else return AXError::attributeUnsupported;
  return AXError::success;
}

// An object's window is the X window of its top-level object, so that its frame is the one
// capture reports.
AXError objectWindow(Display* dpy, x11::BusServices& bus, const AXElement& object, AXValue& value) {
  const auto window = bus.window(dpy, object);
  if (!window) return AXError::noValue;
  value = elementValue(windowElement(*window));
  return AXError::success;
}

AXError objectParent(x11::BusServices& bus, const AXElement& object, AXValue& value) {
  auto parent = bus.parent(object);
  if (!parent) return AXError::noValue;
  value = elementValue(std::move(*parent));
  return AXError::success;
}

AXError objectAttribute(Display* dpy, x11::BusServices& bus, const AXElement& object, std::string_view attribute,
                        AXValue& value) {
  if (isFrameAttribute(attribute)) {
    const auto extents = bus.screenExtents(dpy, object);
    return extents ? frameAttribute(*extents, attribute, value) : AXError::cannotComplete;
  }
  if (attribute == "AXRole") {
    auto role = bus.roleName(object);
    if (!role) return AXError::cannotComplete;
    value = AXValue::ofString(std::move(*role));
    return AXError::success;
  }
  if (attribute == "AXParent") return objectParent(bus, object, value);
  if (attribute == "AXWindow") return objectWindow(dpy, bus, object, value);
  return AXError::attributeUnsupported;
}

bool isTextAttribute(std::string_view attribute) { return attribute == "AXSelectedText"; }

class X11Accessibility final : public Accessibility {
 public:
  AXElement systemWideElement() override { return {AXElement::Kind::systemWide, 0, ""}; }
  AXElement applicationElement(std::int32_t pid) override { return {AXElement::Kind::application, pid, ""}; }

  AXError setMessagingTimeout(const AXElement&, float seconds) override {
    // Joining the bus to set a limit no call may use would load the bus services for
    // nothing: the limit waits until they are loaded.
    if (x11::BusServices* services = x11::loadedBusServices()) {
      pendingCallTimeout.store(0);  // older than this one
      services->setCallTimeout(seconds);
    } else if (seconds > 0) {
      pendingCallTimeout.store(seconds);
    }
    return AXError::success;
  }

  AXError copyAttributeValue(const AXElement& asked, std::string_view attribute, AXValue& value) override {
    const AXElement element = asked;  // `asked` may live inside `value`
    Display* dpy = x11::display();
    if (!dpy) return AXError::apiDisabled;
    value = AXValue{};
    if (element.kind == AXElement::Kind::systemWide) return AXError::attributeUnsupported;
    if (element.kind == AXElement::Kind::application) return applicationAttribute(dpy, element.pid, attribute, value);
    if (x11::BusServices* services = objectBus(element))
      return objectAttribute(dpy, *services, element, attribute, value);
    const auto id = windowIdOf(element);
    const auto window = id ? findWindow(dpy, *id) : std::nullopt;
    if (!window) return AXError::invalidUIElement;
    return windowAttribute(*window, attribute, value);
  }

  AXError copyElementAtPosition(const AXElement& root, float x, float y, AXElement& element) override {
    Display* dpy = x11::display();
    if (!dpy) return AXError::apiDisabled;
    if (root.kind == AXElement::Kind::element) return AXError::illegalArgument;
    const Point point{x, y};
    // The front-most window there (of the app, for an application root), then the app's
    // own hit test inside it.
    const auto pid = root.kind == AXElement::Kind::application ? std::optional(root.pid) : std::nullopt;
    const auto window = x11::listableWindowAt(x11::xcbOf(dpy), point, pid);
    if (!window) return AXError::noValue;
    x11::BusServices* services = bus();
    auto object = services ? services->elementAt(*window, point) : std::nullopt;
    element = object ? std::move(*object) : x11::windowElement(*window);
    return AXError::success;
  }

  AXError getPid(const AXElement& element, std::int32_t& pid) override {
    if (element.kind == AXElement::Kind::systemWide || element.pid == 0) return AXError::invalidUIElement;
    if (x11::BusServices* services = objectBus(element)) {
      // Asked of the bus, which knows every app's process even when the app is stopped.
      const auto owner = services->processOf(element);
      if (!owner) return AXError::cannotComplete;
      pid = *owner;
      return AXError::success;
    }
    pid = element.pid;
    return AXError::success;
  }

  AXError copyActionNames(const AXElement& element, AXValue& names) override {
    names = AXValue{};
    names.kind = AXValue::Kind::list;
    x11::BusServices* services = objectBus(element);
    if (!services) return AXError::success;  // windows and apps offer no actions
    const auto found = services->actionNames(element);
    if (!found) return AXError::cannotComplete;
    for (const auto& name : *found) names.list.push_back(AXValue::ofString(name));
    return AXError::success;
  }

  AXError performAction(const AXElement& element, std::string_view action) override {
    x11::BusServices* services = objectBus(element);
    if (!services) return AXError::actionUnsupported;
    return services->performAction(element, action);
  }

  AXError isAttributeSettable(const AXElement& element, std::string_view attribute, bool& settable) override {
    settable = false;
    x11::BusServices* services = objectBus(element);
    if (services && isTextAttribute(attribute)) settable = services->takesText(element);
    return AXError::success;
  }

  AXError setAttributeValue(const AXElement& element, std::string_view attribute, const AXValue& value) override {
    x11::BusServices* services = objectBus(element);
    if (!services || !isTextAttribute(attribute) || value.kind != AXValue::Kind::string)
      return AXError::attributeUnsupported;
    if (!services->takesText(element)) return AXError::attributeUnsupported;
    return services->replaceSelection(element, value.string);
  }
};

}  // namespace

Accessibility& x11Accessibility() {
  static X11Accessibility instance;
  return instance;
}

}  // namespace qh::platform
