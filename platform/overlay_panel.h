#pragma once
// The overlay's always-on-top panel and the application around it: creating the panel,
// placing, raising, redrawing and hiding it, the main display's height, and the
// application's main-thread event loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/geometry.h"

namespace qh::platform {

// A picture in premultiplied 32-bit ARGB (alpha in the high byte, native byte order), rows
// top to bottom without padding.
struct PanelPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Draws the panel's content at a backing scale (device pixels per point). It is called on
// the main thread, whenever the backend redraws.
using PanelPainter = std::function<PanelPicture(double scale)>;

// How the panel is made, in the system's own terms and values.
struct PanelSettings {
  Rect contentRect;                  // origin and size in points
  std::uint64_t styleMask = 0;       // e.g. borderless (0) with non-activating panel (128)
  int backing = 2;                   // buffered
  bool opaque = true;
  bool clearBackground = false;      // a fully transparent background colour
  bool hasShadow = true;
  bool ignoresMouseEvents = false;
  bool hidesOnDeactivate = false;
  int level = 0;                     // window level; 25 is the status level
  int sharingType = 1;               // 0: left out of screen capture and sharing
  std::uint64_t collectionBehavior = 0;
  bool accessibilityElement = true;  // the panel and its content view alike
  bool canBecomeKey = true;
  bool canBecomeMain = true;
  bool constrainFrameToScreen = true;  // false: placed exactly where asked, across screen edges
};

// One panel. Every call belongs on the main thread.
class OverlayPanel {
 public:
  virtual ~OverlayPanel() = default;
  // Moves the panel's bottom-left corner to `origin`, in the system's window coordinates:
  // origin at the bottom left of the main display, y growing upwards. The size stays.
  virtual void setFrameOrigin(Point origin) = 0;
  // Shows the panel above others without activating the application.
  virtual void orderFrontRegardless() = 0;
  // Redraws the content if it is due.
  virtual void displayIfNeeded() = 0;
  // Hides the panel; hiding a hidden panel changes nothing.
  virtual void orderOut() = 0;
};

// A panel with nothing to show it on (a backend without its display): every call is taken
// and nothing is drawn, so the overlay still keeps its protocol until its input ends.
class UndrawnPanel final : public OverlayPanel {
 public:
  void setFrameOrigin(Point) override {}
  void orderFrontRegardless() override {}
  void displayIfNeeded() override {}
  void orderOut() override {}
};

class OverlayHost {
 public:
  virtual ~OverlayHost() = default;
  // A new panel, hidden; `painter` draws its content.
  virtual std::unique_ptr<OverlayPanel> createPanel(const PanelSettings& settings,
                                                    PanelPainter painter) = 0;
  // The height of the main display's bounds in points; 0 when the system names none.
  virtual double mainDisplayHeight() = 0;
  // Queues `work` for the main thread from any thread; it runs in the event loop, in the
  // order submitted.
  virtual void postToMainThread(std::function<void()> work) = 0;
  // Runs the application's event loop on the main thread; returns only if the loop ends.
  virtual void runEventLoop() = 0;
};

OverlayHost& overlayHost();

}  // namespace qh::platform
