#pragma once
// Screen capture: the windows the system is willing to share, and the picture of one
// window alone at a pixel size. Both answer through a completion handler that runs later
// on a thread of the system's choosing, never inside the call; the caller parks its main
// thread meanwhile, and a handler may end the process itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/image.h"
#include "imaging/picture_progress.h"

namespace qh::platform {

// The application that owns a shareable window.
struct ShareableApplication {
  std::int32_t pid = 0;
  std::optional<std::string> bundleId;  // absent for a process without one
};

struct ShareableWindow {
  std::uint32_t windowId = 0;
  std::optional<ShareableApplication> owningApplication;  // absent for windows of no app
  std::int64_t windowLayer = 0;                           // 0 is the normal window level
  bool onScreen = false;
  Rect frame;  // global screen points
};

struct ShareableContent {
  std::vector<ShareableWindow> windows;  // front to back
};

// What a screenshot is asked to look like.
struct ScreenshotConfiguration {
  int width = 0, height = 0;  // pixels
  bool showsCursor = true;
  bool ignoreShadowsSingleWindow = false;
  // Told of the picture as it is filled, by a system that fills it row by row; may be
  // left untold. Kept alive by whoever set it until the image handler has run.
  std::shared_ptr<PictureProgress> progress;
};

class ScreenCapture {
 public:
  using ContentHandler = std::function<void(std::optional<ShareableContent>)>;
  using ImageHandler = std::function<void(std::optional<Image>)>;

  virtual ~ScreenCapture() = default;
  // Every shareable window; absent content when the system delivers none (for instance
  // without screen-recording permission).
  virtual void shareableContent(ContentHandler handler) = 0;
  virtual void shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly, ContentHandler handler) = 0;
  // The window alone, whatever lies in front of it, at the configuration's pixel size;
  // absent when the system yields no image.
  virtual void captureWindowImage(const ShareableWindow& window, const ScreenshotConfiguration& configuration,
                                  ImageHandler handler) = 0;
};

ScreenCapture& screenCapture();

}  // namespace qh::platform
