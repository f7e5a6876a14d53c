#pragma once
// The glyph's outline as rectangles: without a compositing manager the server shows a
// window's pixels as they are, alpha ignored, so every transparent pixel would be black.
// Cutting the window to the glyph's opaque pixels leaves the windows below visible there.
#include <cstdint>
#include <vector>

#include "platform/overlay_panel.h"

namespace qh::platform::x11 {

// One horizontal run of kept pixels, in the picture's pixel coordinates.
struct PixelRun {
  int x = 0;
  int y = 0;
  int width = 0;
  bool operator==(const PixelRun&) const = default;
};

// Pixels at least this opaque are kept. Half-transparent edges and the soft shadow would
// show as dark fringes without blending; below half they are better left out.
inline constexpr std::uint8_t SHAPE_MIN_ALPHA = 128;

// The runs of pixels of `picture` whose alpha is at least `minAlpha`, row by row, left to
// right. A picture whose pixels do not fill width × height gives no runs.
std::vector<PixelRun> opaqueRuns(const PanelPicture& picture, std::uint8_t minAlpha = SHAPE_MIN_ALPHA);

}  // namespace qh::platform::x11
