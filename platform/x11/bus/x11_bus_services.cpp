// The bus services over libatspi and libdbus: each question takes the object an element
// names and asks the code that walks AT-SPI's tree or the system bus, as the accessibility
// and session code did before the services became a module of their own.
#include "platform/x11/bus/x11_bus_services.h"

#include "platform/x11/bus/x11_atspi_actions.h"
#include "platform/x11/bus/x11_atspi_bus.h"
#include "platform/x11/bus/x11_atspi_roles.h"
#include "platform/x11/bus/x11_atspi_text.h"
#include "platform/x11/bus/x11_atspi_tree.h"
#include "platform/x11/bus/x11_atspi_windows.h"
#include "platform/x11/bus/x11_bus_code.h"

namespace qh::platform::x11 {
namespace {

class AtspiBusServices final : public BusServices {
 public:
  void setCallTimeout(float seconds) override {
    if (atspiAvailable()) setAtspiCallTimeout(seconds);
  }

  bool namesObject(const AXElement& element) override { return atspiObject(element) != nullptr; }

  std::optional<Rect> screenExtents(Display* dpy, const AXElement& element) override {
    AtspiAccessible* object = atspiObject(element);
    return object ? atspiScreenExtents(dpy, object, element.pid) : std::nullopt;
  }

  std::optional<std::string> roleName(const AXElement& element) override {
    AtspiAccessible* object = atspiObject(element);
    const auto role = object ? atspiRole(object) : std::nullopt;
    if (!role) return std::nullopt;
    return axRoleName(*role);
  }

  std::optional<AXElement> parent(const AXElement& element) override {
    AtspiAccessible* object = atspiObject(element);
    AtspiRef parent = object ? atspiParent(object) : nullptr;
    if (!parent) return std::nullopt;
    if (atspiRole(parent.get()) == ATSPI_ROLE_APPLICATION) return AXElement{AXElement::Kind::application, element.pid, ""};
    return atspiElement(parent.get(), element.pid);
  }

  std::optional<ManagedWindow> window(Display* dpy, const AXElement& element) override {
    AtspiAccessible* object = atspiObject(element);
    AtspiRef topLevel = object ? atspiTopLevel(object) : nullptr;
    return topLevel ? xWindowOf(dpy, topLevel.get(), element.pid) : std::nullopt;
  }

  std::optional<std::int32_t> processOf(const AXElement& element) override {
    AtspiAccessible* object = atspiObject(element);
    if (!object) return std::nullopt;
    GError* error = nullptr;
    const auto owner = atspi_accessible_get_process_id(object, &error);
    if (!atspiSucceeded(error)) return std::nullopt;
    return static_cast<std::int32_t>(owner);
  }

  std::optional<std::vector<std::string>> actionNames(const AXElement& element) override {
    AtspiAccessible* object = atspiObject(element);
    return object ? atspiActionNames(object) : std::nullopt;
  }

  AXError performAction(const AXElement& element, std::string_view action) override {
    AtspiAccessible* object = atspiObject(element);
    return object ? atspiPerformAction(object, action) : AXError::actionUnsupported;
  }

  bool takesText(const AXElement& element) override {
    AtspiAccessible* object = atspiObject(element);
    return object && atspiTakesText(object);
  }

  AXError replaceSelection(const AXElement& element, const std::string& text) override {
    AtspiAccessible* object = atspiObject(element);
    return object ? atspiReplaceSelection(object, text) : AXError::attributeUnsupported;
  }

  std::optional<AXElement> focusedElement(Display* dpy, std::int32_t pid) override {
    AtspiRef focused = atspiFocusedObject(dpy, pid);
    if (!focused) return std::nullopt;
    return atspiElement(focused.get(), pid);
  }

  std::optional<AXElement> elementAt(const ManagedWindow& window, Point point) override {
    AtspiRef object = atspiObjectAt(window, point);
    if (!object) return std::nullopt;
    return atspiElement(object.get(), window.owner.pid.value_or(0));
  }

  std::optional<LoginSessionState> loginSessionState() override { return x11::loginSessionState(); }
};

}  // namespace

BusServices& busServicesOfThisCode() {
  static AtspiBusServices instance;
  return instance;
}

}  // namespace qh::platform::x11
