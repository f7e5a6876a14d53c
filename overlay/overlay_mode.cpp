#include "overlay/overlay_mode.h"

#include <memory>
#include <thread>

#include "base/emit.h"
#include "overlay/overlay_reader.h"
#include "overlay/pointer_glyph.h"
#include "overlay/pointer_panel.h"
#include "platform/overlay_panel.h"
#include "platform/workspace.h"

namespace qh {
namespace {

constexpr int STANDARD_INPUT = 0;

// Reads updates on its own thread and hands each to the main thread, which owns the panel.
// The panel lives as long as the process, so the reference travelling with each update
// stays good; the process ends from here when the input does.
void startReader(platform::OverlayPanel& panel) {
  std::thread([&panel] {
    auto& host = platform::overlayHost();
    const int status = readOverlayUpdates(STANDARD_INPUT, [&panel, &host](const PointerOverlayUpdate& update) {
      host.postToMainThread([update, &panel, &host] { applyOverlayUpdate(update, panel, host); });
    });
    endProcess(status);
  }).detach();
}

}  // namespace

void runOverlayMode() {
  platform::workspace().setActivationPolicy(platform::ActivationPolicy::accessory);
  auto& host = platform::overlayHost();
  // Created hidden, on the main thread, before the reader can submit anything for it.
  static const std::unique_ptr<platform::OverlayPanel> panel =
      host.createPanel(pointerPanelSettings(), renderPointerGlyph);
  startReader(*panel);
  host.runEventLoop();
  endProcess(OVERLAY_STATUS_ENDED);
}

}  // namespace qh
