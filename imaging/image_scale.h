#pragma once
// Resampling a picture by area: each target pixel is the average of the source area it
// covers, partly covered source pixels counting by the part they cover. Unlike picking the
// nearest pixel or blending two neighbours, every source pixel contributes, so thin text
// strokes survive a reduction instead of vanishing or flickering.
#include <cstdint>
#include <utility>
#include <vector>

#include "base/image.h"

namespace qh {

// One resampling from a source size to a target size, prepared once, that can be run on
// a few target rows at a time from a band of the source's rows. A picture produced band by
// band can so be reduced as it is drawn, without the whole source in memory at once.
// scaleRows keeps nothing between calls: threads may run it on different rows at once.
class AreaScaler {
 public:
  // How the target pixels along one axis read the source: fixed-point weights of the
  // source pixels each covers, which add up to one for every target pixel.
  struct Axis {
    int taps = 0;                         // weights per target pixel, the same for all
    std::vector<int> first;               // the first source pixel each target pixel reads
    std::vector<int> used;                // how many it reads from there; the rest weigh 0
    std::vector<std::uint16_t> weights;   // `taps` for each target pixel
    // The columns' weights as the vector code takes them: for each two target pixels and
    // each pair of taps, the left pixel's two weights side by side four times, then the
    // right's.
    std::vector<std::uint16_t> lanes;
  };

  AreaScaler(int sourceWidth, int sourceHeight, int width, int height);

  // The source rows [first, end) that target rows [targetFirst, targetEnd) read.
  std::pair<int, int> sourceRows(int targetFirst, int targetEnd) const;

  // Writes target rows [targetFirst, targetEnd) of `target` from `band`, which holds the
  // source's rows from `bandFirstRow` on, at least those sourceRows names.
  void scaleRows(const Image& band, int bandFirstRow, Image& target, int targetFirst, int targetEnd) const;

 private:
  bool halve_;            // exactly half the size: each target pixel the mean of 2 × 2
  int sourceWidth_;
  Axis columns_, rows_;   // every other ratio's weights
};

// `source` resampled to `width` × `height` (both at least 1). Works for enlargement too,
// where it comes down to blending at pixel edges.
Image scaleByArea(const Image& source, int width, int height);

}  // namespace qh
