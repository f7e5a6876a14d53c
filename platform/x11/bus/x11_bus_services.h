#pragma once
// What the backend asks of the desktop's buses: AT-SPI for the elements inside windows,
// the system bus for the login session. The code behind this interface needs libatspi,
// GLib and libdbus, which take about half of the backend's libraries and several
// milliseconds to map; the executable's X11 module therefore loads it as a module of its
// own on the first call that needs it (platform/x11/bus/), so that a window capture never
// pays for them. The interface names no type of those libraries. Elements are the tool's
// own: an element of the bus is named "atspi:<n>" and exists only once the bus code ran.
#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "platform/accessibility.h"
#include "platform/x11/bus/x11_login_session.h"
#include "platform/x11/x11_managed_windows.h"

namespace qh::platform::x11 {

inline constexpr std::string_view BUS_ELEMENT_PREFIX = "atspi:";

// Whether `element` is named as an element of the bus (it may still name no object).
inline bool isBusElement(const AXElement& element) {
  return element.kind == AXElement::Kind::element && element.id.starts_with(BUS_ELEMENT_PREFIX);
}

class BusServices {
 public:
  virtual ~BusServices() = default;

  // How long each later call to an app may wait; joins the accessibility bus.
  virtual void setCallTimeout(float seconds) = 0;
  // Whether `element` names an object this process was handed.
  virtual bool namesObject(const AXElement& element) = 0;

  // Questions about an object `element` names; no value when its app does not answer.
  virtual std::optional<Rect> screenExtents(Display* dpy, const AXElement& element) = 0;
  virtual std::optional<std::string> roleName(const AXElement& element) = 0;
  // The parent's element (the application's for a top-level object), or no value.
  virtual std::optional<AXElement> parent(const AXElement& element) = 0;
  // The managed window of the object's top-level object.
  virtual std::optional<ManagedWindow> window(Display* dpy, const AXElement& element) = 0;
  // The process the bus says the object belongs to.
  virtual std::optional<std::int32_t> processOf(const AXElement& element) = 0;
  virtual std::optional<std::vector<std::string>> actionNames(const AXElement& element) = 0;
  virtual AXError performAction(const AXElement& element, std::string_view action) = 0;
  virtual bool takesText(const AXElement& element) = 0;
  virtual AXError replaceSelection(const AXElement& element, const std::string& text) = 0;

  // The app's focused object, or no value (also without a bus).
  virtual std::optional<AXElement> focusedElement(Display* dpy, std::int32_t pid) = 0;
  // The object under `point` inside `window`, or no value (also without a bus).
  virtual std::optional<AXElement> elementAt(const ManagedWindow& window, Point point) = 0;

  // The login session's state on the system bus, or no value.
  virtual std::optional<LoginSessionState> loginSessionState() = 0;
};

// The services, loaded on the first call; null when they cannot be had (the module missing
// or broken), which callers answer as they answer an unreachable bus.
BusServices* busServices();
// The services if they are already loaded, without loading them.
BusServices* loadedBusServices();

}  // namespace qh::platform::x11
