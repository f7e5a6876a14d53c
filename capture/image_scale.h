#pragma once
// Resampling a picture by area: each target pixel is the average of the source area it
// covers, partly covered source pixels counting by the part they cover. Unlike picking the
// nearest pixel or blending two neighbours, every source pixel contributes, so thin text
// strokes survive a reduction instead of vanishing or flickering.
#include "platform/image.h"

namespace qh {

// `source` resampled to `width` × `height` (both at least 1). Works for enlargement too,
// where it comes down to blending at pixel edges.
Image scaleByArea(const Image& source, int width, int height);

}  // namespace qh
