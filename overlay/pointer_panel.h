#pragma once
// The overlay's panel: how it is made, and how each update moves, shows or hides it.
#include "overlay/overlay_update.h"
#include "platform/overlay_panel.h"

namespace qh {

// A borderless, non-activating panel of the glyph's size at the status level: never key or
// main, ignores the mouse, casts no shadow, joins every Space and full-screen apps, stays
// out of the window cycle, of screen capture and sharing and of accessibility, and may be
// placed anywhere, across screen edges and over the menu bar.
platform::PanelSettings pointerPanelSettings();

// The panel origin, in the system's bottom-left window coordinates, that puts the glyph's
// tip on `pointer` (global screen points, y downwards), with the main display
// `mainDisplayHeight` points high. The origin is not pulled onto any screen.
Point panelOriginFor(Point pointer, double mainDisplayHeight);

// Applies one accepted update on the main thread: a hide orders the panel out; a position
// moves it under the tip, raises it and redraws it.
void applyOverlayUpdate(const PointerOverlayUpdate& update, platform::OverlayPanel& panel,
                        platform::OverlayHost& host);

}  // namespace qh
