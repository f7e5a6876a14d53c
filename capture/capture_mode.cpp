#include "capture/capture_mode.h"

#include <optional>
#include <vector>

#include "base/park.h"
#include "base/standard_input.h"
#include "base/tool_result.h"
#include "capture/capture_candidates.h"
#include "capture/capture_failure.h"
#include "capture/capture_request.h"
#include "capture/focused_window.h"
#include "capture/heap_reserve.h"
#include "capture/image_size.h"
#include "capture/window_choice.h"
#include "imaging/base64.h"
#include "imaging/png_as_rows_arrive.h"
#include "imaging/png_encode.h"
#include "platform/screen_capture.h"
#include "platform/system.h"
#include "platform/workspace.h"

namespace qh {
namespace {

using platform::ShareableContent;
using platform::ShareableWindow;

// The app the capture is for: the front app, or with `background` the first instance
// with the bundle identifier that still runs and is not hidden.
std::optional<platform::RunningApp> targetApp(const Capture& request) {
  auto& workspace = platform::workspace();
  if (!request.background) return workspace.frontmostApplication();
  for (const auto& app : workspace.runningApplications(request.bundleId)) {
    if (app.terminated) continue;
    if (app.hidden) continue;
    return app;
  }
  return std::nullopt;
}

nlohmann::json boundsObject(const Rect& frame) {
  return {{"x", frame.x}, {"y", frame.y}, {"width", frame.width}, {"height", frame.height}};
}

// The screenshot's answer: the image as PNG in base64 and the window it shows. The PNG was
// begun while the image was read, where the system read it row by row.
void onWindowImage(const ShareableWindow& window, std::int32_t pid, std::optional<Image> image,
                   PngAsRowsArrive& encoding) {
  if (!image) {
    encoding.cancel();
    failCapture("failed", capture_failure::NO_IMAGE);
  }
  auto png = encoding.finish(*image);
  if (!png) png = encodePng(*image);
  if (!png) failCapture("failed", capture_failure::NO_IMAGE);
  succeedTool({{"ok", true},
               {"imageBase64", base64Encode(*png)},
               {"windowId", window.windowId},
               {"targetPid", pid},
               {"bounds", boundsObject(window.frame)}});
}

// The heap a capture of this size may fill: the pixels, the last strip's filtered rows,
// the deflate state, the PNG, its base64 and the answer line, plus the drawing's working
// rows, with room to spare. Backed by huge pages, room never touched costs nothing.
std::size_t heapForImage(PixelSize size) {
  const auto pixelBytes = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4;
  return pixelBytes * 5 / 2 + (1 << 20);
}

// Asks for the window alone, without pointer or shadow, at the size the request allows.
// The answer comes later, to a handler that ends the process.
void captureWindow(const ShareableWindow& window, std::int32_t pid, std::int64_t maxEdge) {
  const PixelSize size = captureImageSize(window.frame, maxEdge);
  reserveHeap(heapForImage(size));
  auto encoding = std::make_shared<PngAsRowsArrive>();
  const platform::ScreenshotConfiguration configuration{.width = size.width,
                                                        .height = size.height,
                                                        .showsCursor = false,
                                                        .ignoreShadowsSingleWindow = true,
                                                        .progress = encoding};
  platform::screenCapture().captureWindowImage(window, configuration, [window, pid, encoding](std::optional<Image> image) {
    onWindowImage(window, pid, std::move(image), *encoding);
  });
}

// The shareable content's answer: find the approved app, choose its window, capture it.
void onShareableContent(const Capture& request, std::optional<ShareableContent> content) {
  if (!content) failCapture("failed", capture_failure::NO_CONTENT);
  const auto app = targetApp(request);
  if (!app || app->bundleId != request.bundleId) failCapture("app_changed", capture_failure::APP_CHANGED);
  const auto candidates = captureCandidates(content->windows, app->pid, request.bundleId, request.display);
  std::vector<Rect> frames;
  for (const auto& window : candidates) frames.push_back(window.frame);
  const auto index = captureWindowIndex(frames, focusedWindowBounds(app->pid));
  if (!index) failCapture("app_changed", capture_failure::NO_WINDOW);
  captureWindow(candidates[*index], app->pid, request.maxEdge);
}

}  // namespace

void runCaptureMode() {
  keepLargeBlocksInOneHeap();
  const auto input = readStandardInput();
  const auto request = input ? decodeCapture(*input) : std::nullopt;
  if (!request || !acceptableCapture(*request)) failCapture("invalid_request", capture_failure::INVALID_REQUEST);
  auto& system = platform::system();
  if (!system.preflightScreenCaptureAccess()) failCapture("screen_permission", capture_failure::SCREEN_PERMISSION);
  if (!system.version().atLeast(14, 0, 0)) failCapture("unsupported_capture", capture_failure::UNSUPPORTED);
  // No Dock icon, never activated: the capture must not disturb which app is in front.
  platform::workspace().setActivationPolicy(platform::ActivationPolicy::prohibited);
  platform::screenCapture().shareableContent(
      /*excludeDesktopWindows=*/true, /*onScreenWindowsOnly=*/true,
      [copy = *request](std::optional<ShareableContent> content) { onShareableContent(copy, std::move(content)); });
  parkMainThread();
}

}  // namespace qh
