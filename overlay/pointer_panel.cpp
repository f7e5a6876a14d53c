#include "overlay/pointer_panel.h"

#include "overlay/pointer_glyph.h"

namespace qh {
namespace {

constexpr std::uint64_t STYLE_NONACTIVATING_PANEL = 128;  // borderless (0) with this bit
constexpr int BACKING_BUFFERED = 2;
constexpr int STATUS_WINDOW_LEVEL = 25;
constexpr int SHARING_NONE = 0;
constexpr std::uint64_t JOINS_ALL_SPACES = 1, IGNORES_CYCLE = 64, FULL_SCREEN_AUXILIARY = 256;

}  // namespace

platform::PanelSettings pointerPanelSettings() {
  return {
      .contentRect = {0, 0, GLYPH_WIDTH, GLYPH_HEIGHT},
      .styleMask = STYLE_NONACTIVATING_PANEL,
      .backing = BACKING_BUFFERED,
      .opaque = false,
      .clearBackground = true,
      .hasShadow = false,
      .ignoresMouseEvents = true,
      .hidesOnDeactivate = false,
      .level = STATUS_WINDOW_LEVEL,
      .sharingType = SHARING_NONE,
      .collectionBehavior = JOINS_ALL_SPACES | IGNORES_CYCLE | FULL_SCREEN_AUXILIARY,
      .accessibilityElement = false,
      .canBecomeKey = false,
      .canBecomeMain = false,
      .constrainFrameToScreen = false,
  };
}

Point panelOriginFor(Point pointer, double mainDisplayHeight) {
  // Window coordinates grow upwards from the bottom of the main display, so the pointer is
  // at height H − y there. The panel's top edge goes GLYPH_TIP.y above it and its left edge
  // GLYPH_TIP.x left of it, which puts the tip exactly on the point.
  return {pointer.x - GLYPH_TIP.x, mainDisplayHeight - pointer.y - (GLYPH_HEIGHT - GLYPH_TIP.y)};
}

void applyOverlayUpdate(const PointerOverlayUpdate& update, platform::OverlayPanel& panel,
                        platform::OverlayHost& host) {
  const auto point = update.point();
  if (!point) {
    panel.orderOut();
    return;
  }
  panel.setFrameOrigin(panelOriginFor(*point, host.mainDisplayHeight()));
  panel.orderFrontRegardless();
  panel.displayIfNeeded();
}

}  // namespace qh
