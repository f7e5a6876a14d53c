// The overlay on X11 is not drawn by this backend yet: its panel has no window, so the
// overlay mode keeps its protocol (it reads and checks every update line and ends with its
// input) while nothing appears on screen. The main-thread loop is the tool's own run loop.
#include <limits>

#include "app/run_loop.h"
#include "platform/overlay_panel.h"

namespace qh::platform {
namespace {

class UndrawnPanel final : public OverlayPanel {
 public:
  void setFrameOrigin(Point) override {}
  void orderFrontRegardless() override {}
  void displayIfNeeded() override {}
  void orderOut() override {}
};

class X11OverlayHost final : public OverlayHost {
 public:
  std::unique_ptr<OverlayPanel> createPanel(const PanelSettings&, PanelPainter) override {
    return std::make_unique<UndrawnPanel>();
  }
  double mainDisplayHeight() override { return 0; }
  void postToMainThread(std::function<void()> work) override { RunLoop::main().post(std::move(work)); }
  void runEventLoop() override {
    for (;;) RunLoop::main().runFor(std::numeric_limits<int>::max());
  }
};

}  // namespace

OverlayHost& overlayHost() {
  static X11OverlayHost instance;
  return instance;
}

}  // namespace qh::platform
