// Screen capture under a wlroots compositor: the shareable windows are the compositor's
// windows (the same numbers, owners and bounds as the window list), and a window's
// picture is the compositor's copy of the screen where the window lies, scaled to the size
// asked for. The screen shows a window's own pixels only where nothing covers it, so only
// a window shown whole is copied: one that is covered, on a workspace out of view or put
// away gives no picture, and the stacking is read again after the copy, so that a window
// that moved or was covered meanwhile gives none either, never another window's pixels.
// Both answers come on a thread of their own after the call has returned.
#include <cmath>
#include <thread>

#include "imaging/pixel_rows.h"
#include "platform/screen_capture.h"
#include "platform/system.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wayland_compositor_ipc.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_desktop.h"
#include "platform/wayland/wayland_overlay_aside.h"
#include "platform/wayland/wayland_screencopy.h"

namespace qh::platform {
namespace {

using wayland::CompositorWindow;

// Target rows converted at a time, each band handed to the PNG as it is done.
constexpr int BAND_ROWS = 64;

ShareableWindow shareable(const CompositorWindow& window) {
  ShareableWindow out;
  out.windowId = window.id;
  if (window.pid) out.owningApplication = ShareableApplication{*window.pid, window.applicationId};
  out.windowLayer = 0;
  out.onScreen = window.visible;
  out.frame = window.frame;
  return out;
}

std::optional<ShareableContent> currentContent(bool onScreenWindowsOnly) {
  if (!waylandSystem().preflightScreenCaptureAccess()) return std::nullopt;
  const auto desktop = wayland::readDesktop();
  if (!desktop) return std::nullopt;
  ShareableContent content;
  for (const auto& window : desktop->windows) {
    if (onScreenWindowsOnly && !window.visible) continue;
    content.windows.push_back(shareable(window));
  }
  return content;
}

// The window as the compositor places it, when it is shown whole on one output.
struct Placement {
  Rect frame;
  wayland::CompositorOutput output;
};

std::optional<Placement> wholePlacement(std::uint32_t id) {
  const auto desktop = wayland::readDesktop();
  const auto* window = desktop ? wayland::windowWithId(*desktop, id) : nullptr;
  if (!window || !wayland::shownWhole(*desktop, *window)) return std::nullopt;
  const auto* output = wayland::outputHolding(*desktop, window->frame);
  if (!output) return std::nullopt;
  return Placement{window->frame, *output};
}

wl_output* outputNamed(wayland::Connection& connection, const std::string& name) {
  for (const auto& output : connection.outputs) {
    if (output.name == name) return output.output;
  }
  return nullptr;
}

// The copy's region is in the output's own coordinates.
std::unique_ptr<wayland::CopiedRegion> copyPlacement(wayland::Connection& connection, const Placement& placement) {
  wl_output* output = outputNamed(connection, placement.output.name);
  if (!output) return nullptr;
  const Rect& frame = placement.frame;
  const Rect& outputFrame = placement.output.frame;
  return wayland::copyRegion(connection, output, static_cast<int>(std::lround(frame.x - outputFrame.x)),
                             static_cast<int>(std::lround(frame.y - outputFrame.y)),
                             static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
}

// The picture at its final size, built a band of rows at a time, each band told to
// `progress` so that the PNG's compression runs beside the conversion.
Image pictureOf(const PixelRows& rows, const ScreenshotConfiguration& configuration) {
  PictureFromRows picture(rows.width, rows.height, configuration.width, configuration.height);
  PictureProgress* progress = configuration.progress.get();
  if (progress) {
    progress->begin(configuration.width, configuration.height, picture.picture().rgba.data(), /*opaque=*/true);
    picture.keepToOneCore();
  }
  for (int first = 0; first < configuration.height; first += BAND_ROWS) {
    const int end = std::min(first + BAND_ROWS, configuration.height);
    picture.fill(rows, 0, first, end);
    if (progress) progress->rowsDone(end);
  }
  return picture.take();
}

std::optional<Image> windowPicture(std::uint32_t id, const ScreenshotConfiguration& configuration) {
  auto* connection = wayland::connection();
  if (!connection || !connection->screencopy || configuration.width <= 0 || configuration.height <= 0) return std::nullopt;
  const auto before = wholePlacement(id);
  if (!before) return std::nullopt;
  const auto copied = [&] {
    const wayland::OverlaysAside overlaysAside;  // the compositor's copy would show them
    return copyPlacement(*connection, *before);
  }();
  if (!copied) return std::nullopt;
  // The copy shows whatever lay there: it is the window's own only if the window still
  // lies there whole.
  const auto after = wholePlacement(id);
  if (!after || after->frame != before->frame || after->output.name != before->output.name) return std::nullopt;
  return pictureOf(copied->rows(), configuration);
}

class WaylandScreenCapture final : public ScreenCapture {
 public:
  void shareableContent(ContentHandler handler) override { shareableContent(false, false, std::move(handler)); }

  // Nothing the compositor lists is a desktop window (its background and panels are not
  // windows), so only the on-screen choice matters.
  void shareableContent(bool, bool onScreenWindowsOnly, ContentHandler handler) override {
    std::thread([onScreenWindowsOnly, handler = std::move(handler)] { handler(currentContent(onScreenWindowsOnly)); })
        .detach();
  }

  void captureWindowImage(const ShareableWindow& window, const ScreenshotConfiguration& configuration,
                          ImageHandler handler) override {
    std::thread([id = window.windowId, configuration, handler = std::move(handler)] {
      handler(windowPicture(id, configuration));
    }).detach();
  }
};

}  // namespace

ScreenCapture& waylandScreenCapture() {
  static WaylandScreenCapture instance;
  return instance;
}

}  // namespace qh::platform
