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
class AreaScaler {
 public:
  struct Span {
    int first = 0;                       // the first source pixel it covers
    std::vector<std::uint32_t> weights;  // how much of the target pixel each covers
  };

  AreaScaler(int sourceWidth, int sourceHeight, int width, int height);

  // The source rows [first, end) that target rows [targetFirst, targetEnd) read.
  std::pair<int, int> sourceRows(int targetFirst, int targetEnd) const;

  // Writes target rows [targetFirst, targetEnd) of `target` from `band`, which holds the
  // source's rows from `bandFirstRow` on, at least those sourceRows names.
  void scaleRows(const Image& band, int bandFirstRow, Image& target, int targetFirst, int targetEnd) const;

 private:
  enum class Method { halve, wholeFactor, weighted };
  Method method_;
  int sourceWidth_ = 0;
  int kx_ = 1, ky_ = 1;                // the factors of a whole-factor reduction
  std::vector<Span> columns_, rows_;   // the weighted method's spans
};

// `source` resampled to `width` × `height` (both at least 1). Works for enlargement too,
// where it comes down to blending at pixel edges.
Image scaleByArea(const Image& source, int width, int height);

}  // namespace qh
