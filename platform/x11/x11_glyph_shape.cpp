#include "platform/x11/x11_glyph_shape.h"

namespace qh::platform::x11 {

std::vector<PixelRun> opaqueRuns(const PanelPicture& picture, std::uint8_t minAlpha) {
  std::vector<PixelRun> runs;
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
    return runs;
  }
  for (int y = 0; y < picture.height; ++y) {
    const std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
    int start = -1;
    for (int x = 0; x <= picture.width; ++x) {
      const bool kept = x < picture.width && (row[x] >> 24) >= minAlpha;
      if (kept && start < 0) start = x;
      if (!kept && start >= 0) {
        runs.push_back({start, y, x - start});
        start = -1;
      }
    }
  }
  return runs;
}

}  // namespace qh::platform::x11
