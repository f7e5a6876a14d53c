#pragma once
// A picture in memory: 8-bit red, green, blue and alpha per pixel, rows top to bottom with
// no padding between them. Alpha is straight (not premultiplied); 255 is opaque.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qh {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × 4 bytes

  static Image blank(int width, int height) {
    return {width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)};
  }
  std::size_t rowBytes() const { return static_cast<std::size_t>(width) * 4; }
  std::uint8_t* row(int y) { return rgba.data() + static_cast<std::size_t>(y) * rowBytes(); }
  const std::uint8_t* row(int y) const { return rgba.data() + static_cast<std::size_t>(y) * rowBytes(); }
};

}  // namespace qh
