#pragma once
// The assistant's pointer glyph: a violet-to-cyan arrow with a white outline and, to its
// lower right, a dark name tag reading "Quillaven". One fixed picture, the same every time.
#include "platform/overlay_panel.h"

namespace qh {

// The glyph's size in points; the panel that shows it has exactly this size.
inline constexpr double GLYPH_WIDTH = 88;
inline constexpr double GLYPH_HEIGHT = 40;

// The arrow's tip, in points from the glyph's top left corner: the point the panel puts
// on the reported pointer position.
inline constexpr Point GLYPH_TIP{6, 6};

// Draws the glyph into a transparent picture of GLYPH_WIDTH × GLYPH_HEIGHT points at
// `scale` device pixels per point (rounded up to whole pixels). Nothing but the glyph is
// drawn; a `scale` that is not positive and finite gives an empty picture.
platform::PanelPicture renderPointerGlyph(double scale);

}  // namespace qh
