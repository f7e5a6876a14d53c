#pragma once
// A picture followed while its producer fills it, top to bottom, so that work on its first
// rows (the PNG's compression) can start before the last are read. A producer that fills
// a picture some other way, or all at once, need not say anything: the consumer then
// works on the finished picture alone.
#include <cstdint>

namespace qh::platform {

class PictureProgress {
 public:
  virtual ~PictureProgress() = default;
  // The picture being filled: `width` × `height` RGBA pixels at `rgba`, rows without
  // padding, left where they are until the picture is handed over. `opaque`: every alpha
  // byte will be 255. Said once, before any row is final.
  virtual void begin(int width, int height, const std::uint8_t* rgba, bool opaque) = 0;
  // Rows [0, rows) are final and will not be written again.
  virtual void rowsDone(int rows) = 0;
  // The picture begun will not be finished (the read failed): the rows said final are
  // of no use.
  virtual void abandon() = 0;
};

}  // namespace qh::platform
