// The X11 backend of the light image (app/full_image.h), which answers status and the app
// at a point. It speaks to the server through xcb alone, linked in, so that the image is
// one static executable: no dynamic loader, no Xlib, no module to map. It reads the
// windows with the module's own code (the managed windows, their owners, the server's
// extensions), so both images name the same app at a point and give the same status.
// Every other part of the seam is the module's: asking the light image for one is a
// fault of the build, since its mode table sends every other mode to the full image.
#include "platform/backend_table.h"
#include "platform/x11/light/x11_installed_libraries.h"
#include "platform/x11/light/x11_light_connection.h"
#include "platform/x11/x11_managed_windows.h"
#include "platform/x11/x11_running_apps.h"
#include "platform/x11/x11_server_extensions.h"
#include "platform/x11/x11_window_elements.h"

namespace qh::platform {
namespace {

[[noreturn]] void notInThisImage() { partNotInThisImage("X11 backend"); }

template <typename Part>
Part& notInThisImagePart() {
  notInThisImage();
}

// A point request asks for the window at the point, then for its owner's app: both are
// answered from one reading of the server, as a capture request's questions are.
xcb_connection_t* readingOnce() {
  static x11::ListingScope wholeRequest;
  return x11::lightConnection();
}

// Posting needs the server's extensions and the libraries the full image opens for them.
class LightSystem final : public System {
 public:
  SystemVersion version() override { return {15, 0, 0}; }
  bool preflightPostEventAccess() override {
    return x11::serverOffersPointerInput(x11::lightConnection()) && x11::installedForTheLoader("libXi.so.6") &&
           x11::installedForTheLoader("libXtst.so.6");
  }
  bool preflightScreenCaptureAccess() override { return x11::serverOffersWindowCapture(x11::lightConnection()); }
  bool requestScreenCaptureAccess() override { return preflightScreenCaptureAccess(); }
};

// Windows only: the element at a point is the window there, as in the module, whose bus
// answers the same process for whatever element it finds inside that window.
class LightAccessibility final : public Accessibility {
 public:
  AXElement systemWideElement() override { return {AXElement::Kind::systemWide, 0, ""}; }
  AXElement applicationElement(std::int32_t pid) override { return {AXElement::Kind::application, pid, ""}; }

  AXError copyElementAtPosition(const AXElement& root, float x, float y, AXElement& element) override {
    xcb_connection_t* connection = readingOnce();
    if (!connection) return AXError::apiDisabled;
    if (root.kind == AXElement::Kind::element) return AXError::illegalArgument;
    const auto pid = root.kind == AXElement::Kind::application ? std::optional(root.pid) : std::nullopt;
    const auto window = x11::listableWindowAt(connection, Point{x, y}, pid);
    if (!window) return AXError::noValue;
    element = x11::windowElement(*window);
    return AXError::success;
  }

  AXError getPid(const AXElement& element, std::int32_t& pid) override {
    if (element.kind == AXElement::Kind::systemWide || element.pid == 0) return AXError::invalidUIElement;
    pid = element.pid;
    return AXError::success;
  }

  AXError setMessagingTimeout(const AXElement&, float) override { notInThisImage(); }
  AXError copyAttributeValue(const AXElement&, std::string_view, AXValue&) override { notInThisImage(); }
  AXError copyActionNames(const AXElement&, AXValue&) override { notInThisImage(); }
  AXError performAction(const AXElement&, std::string_view) override { notInThisImage(); }
  AXError isAttributeSettable(const AXElement&, std::string_view, bool&) override { notInThisImage(); }
  AXError setAttributeValue(const AXElement&, std::string_view, const AXValue&) override { notInThisImage(); }
};

class LightWorkspace final : public Workspace {
 public:
  std::optional<RunningApp> runningApplication(std::int32_t pid) override {
    xcb_connection_t* connection = readingOnce();
    if (!connection) return std::nullopt;
    return x11::appWithPid(connection, pid);
  }

  std::optional<nlohmann::json> sessionDictionary() override { notInThisImage(); }
  std::optional<RunningApp> frontmostApplication() override { notInThisImage(); }
  std::vector<RunningApp> runningApplications(std::string_view) override { notInThisImage(); }
  void setActivationPolicy(ActivationPolicy) override { notInThisImage(); }
  void beginActivity(std::uint64_t, std::string_view) override { notInThisImage(); }
};

template <typename Part, typename Light>
Part& light() {
  static Light instance;
  return instance;
}

}  // namespace

const BackendTable& backendTable() {
  static constexpr BackendTable table{&light<Accessibility, LightAccessibility>,
                                      &notInThisImagePart<Events>,
                                      &notInThisImagePart<InputState>,
                                      &notInThisImagePart<KeyboardLayout>,
                                      &notInThisImagePart<OverlayHost>,
                                      &notInThisImagePart<ScreenCapture>,
                                      &light<System, LightSystem>,
                                      &notInThisImagePart<WindowList>,
                                      &light<Workspace, LightWorkspace>};
  return table;
}

}  // namespace qh::platform
