#pragma once
// A display server's pixels as they lie in memory (an X image read through a request, a
// compositor's copy into shared memory) turned into the tool's RGBA a run of rows at a
// time, so that a picture can be built straight at its final size from strips of the
// window read one after the other, instead of through a full-size copy first.
#include <cstdint>
#include <optional>
#include <utility>

#include "base/image.h"
#include "imaging/image_scale.h"

namespace qh {

// Rows of `bytesPerLine` bytes, 32 bits per pixel in the byte order of this machine, the
// colour channels where the masks say. Whatever else a pixel holds is not alpha.
struct PixelRows {
  const unsigned char* data = nullptr;
  int width = 0, height = 0, bytesPerLine = 0;
  unsigned long redMask = 0, greenMask = 0, blueMask = 0;
};

// Writes rows [first, end) as opaque RGBA to `out`, row after row without padding.
void convertRows(const PixelRows& pixels, int first, int end, std::uint8_t* out);

// An opaque RGBA picture of a chosen size built from a source of another (or the same)
// size, a band of target rows at a time, each band from the source rows it needs: reduced
// or enlarged by area (imaging/image_scale.h) as the rows are converted, the work of each
// band split across the cores.
class PictureFromRows {
 public:
  PictureFromRows(int sourceWidth, int sourceHeight, int width, int height);

  // The source rows [first, end) that target rows [targetFirst, targetEnd) need.
  std::pair<int, int> sourceRows(int targetFirst, int targetEnd) const;

  // Writes target rows [targetFirst, targetEnd) from `rows`, whose first row is source row
  // `firstRow` and which holds at least the source rows that sourceRows names.
  void fill(const PixelRows& rows, int firstRow, int targetFirst, int targetEnd);

  // Converts on the calling thread alone from now on, leaving the other cores to work that
  // runs beside the filling (the PNG's compression as the rows arrive).
  void keepToOneCore() { everyCore_ = false; }

  const Image& picture() const { return picture_; }
  Image take() { return std::move(picture_); }

 private:
  void scaleBand(const PixelRows& rows, int firstRow, int targetFirst, int targetEnd);

  int sourceWidth_, sourceHeight_;
  std::optional<AreaScaler> scaler_;  // none when the sizes are the same
  Image picture_;
  bool everyCore_ = true;
};

// All the rows as an opaque RGBA picture of `width` × `height`.
Image scaledFromPixels(const PixelRows& pixels, int width, int height);

// All the rows as an opaque RGBA picture of the same size.
inline Image rgbaFromPixels(const PixelRows& pixels) { return scaledFromPixels(pixels, pixels.width, pixels.height); }

}  // namespace qh
