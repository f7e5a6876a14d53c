// Screen capture on X11: the shareable windows are the managed windows (the same ids,
// owners, layers and bounds as the window list), and a window's picture is its own pixels,
// read on a connection of the capture's own and scaled to the size asked for. Both answers
// come on a thread of their own after the call has returned, as the tool expects.
#include <thread>

#include "platform/screen_capture.h"
#include "platform/system.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_managed_windows.h"
#include "platform/x11/x11_window_pixels.h"

namespace qh::platform {
namespace {

ShareableWindow shareable(const x11::ManagedWindow& window) {
  ShareableWindow out;
  out.windowId = static_cast<std::uint32_t>(window.id);
  if (window.owner.pid) out.owningApplication = ShareableApplication{*window.owner.pid, window.owner.applicationId};
  out.windowLayer = window.layer;
  out.onScreen = window.onScreen();
  out.frame = window.frame;
  return out;
}

std::optional<ShareableContent> currentContent(bool excludeDesktopWindows, bool onScreenWindowsOnly) {
  if (!system().preflightScreenCaptureAccess()) return std::nullopt;
  ShareableContent content;
  for (const auto& window : x11::managedWindows(x11::display())) {
    if ((excludeDesktopWindows && window.desktop) || (onScreenWindowsOnly && !window.onScreen())) continue;
    content.windows.push_back(shareable(window));
  }
  return content;
}

std::optional<Image> windowPicture(Window window, int width, int height) {
  Display* dpy = x11::openPrivateDisplay();
  if (!dpy) return std::nullopt;
  auto image = x11::windowPicture(dpy, window, {width, height});
  XCloseDisplay(dpy);
  return image;
}

class X11ScreenCapture final : public ScreenCapture {
 public:
  void shareableContent(ContentHandler handler) override { shareableContent(false, false, std::move(handler)); }

  void shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly, ContentHandler handler) override {
    std::thread([=, handler = std::move(handler)] {
      handler(currentContent(excludeDesktopWindows, onScreenWindowsOnly));
    }).detach();
  }

  void captureWindowImage(const ShareableWindow& window, const ScreenshotConfiguration& configuration,
                          ImageHandler handler) override {
    std::thread([id = window.windowId, configuration, handler = std::move(handler)] {
      handler(windowPicture(id, configuration.width, configuration.height));
    }).detach();
  }
};

}  // namespace

ScreenCapture& screenCapture() {
  static X11ScreenCapture instance;
  return instance;
}

}  // namespace qh::platform
