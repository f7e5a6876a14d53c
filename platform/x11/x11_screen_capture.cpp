// Screen capture on X11: the shareable windows are the managed windows (the same ids,
// owners, layers and bounds as the window list), and a window's picture is its own pixels,
// scaled to the size asked for. Both answers come on a thread of their own after the call
// has returned, as the tool expects.
#include <functional>
#include <thread>

#include "platform/screen_capture.h"
#include "platform/system.h"
#include "platform/x11/x11_xcb_of.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_managed_windows.h"
#include "platform/x11/x11_window_pixels.h"
#include "platform/x11/x11_backend.h"

namespace qh::platform {
namespace {

// Set while the shareable content's handler runs on its thread: a capture asked for from
// that handler runs on the same thread once the handler has returned, still after the
// call, without starting a thread of its own.
thread_local std::function<void()>* followingJob = nullptr;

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
  if (!x11System().preflightScreenCaptureAccess()) return std::nullopt;
  ShareableContent content;
  for (const auto& window : x11::managedWindows(x11::xcbOf(x11::display()))) {
    if ((excludeDesktopWindows && window.desktop) || (onScreenWindowsOnly && !window.onScreen())) continue;
    content.windows.push_back(shareable(window));
  }
  return content;
}

// On the shared connection: a connection of the capture's own cost its set-up and the
// extensions' queries again, some ten round trips. Nothing else reads the shared
// connection's events, so the damage notices the capture waits for are its own.
std::optional<Image> windowPicture(Window window, const ScreenshotConfiguration& configuration) {
  Display* dpy = x11::display();
  if (!dpy) return std::nullopt;
  return x11::windowPicture(dpy, window, {configuration.width, configuration.height}, configuration.progress.get());
}

class X11ScreenCapture final : public ScreenCapture {
 public:
  void shareableContent(ContentHandler handler) override { shareableContent(false, false, std::move(handler)); }

  void shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly, ContentHandler handler) override {
    // The handler asks for the front app and the app's focused window right away: one
    // reading of the windows answers all of it (ListingScope says why that is safe).
    std::thread([=, handler = std::move(handler)] {
      std::function<void()> next;
      followingJob = &next;
      {
        x11::ListingScope oneReading;
        handler(currentContent(excludeDesktopWindows, onScreenWindowsOnly));
      }
      followingJob = nullptr;
      if (next) next();
    }).detach();
  }

  void captureWindowImage(const ShareableWindow& window, const ScreenshotConfiguration& configuration,
                          ImageHandler handler) override {
    auto job = [id = window.windowId, configuration, handler = std::move(handler)] {
      handler(windowPicture(id, configuration));
    };
    if (followingJob && !*followingJob) {
      *followingJob = std::move(job);
    } else {
      std::thread(std::move(job)).detach();
    }
  }
};

}  // namespace

ScreenCapture& x11ScreenCapture() {
  static X11ScreenCapture instance;
  return instance;
}

}  // namespace qh::platform
