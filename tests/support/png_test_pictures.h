#pragma once
// Pictures for the PNG tests, and libpng's reading of what the encoder wrote.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/image.h"

namespace qh {

struct Decoded {
  png_uint_32 width = 0, height = 0, format = 0;
  std::vector<std::uint8_t> rgba;
};

// libpng's own reader checks every chunk's CRC and the zlib stream's checksum.
inline std::optional<Decoded> decode(const std::string& bytes) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
  Decoded out{png.width, png.height, png.format, {}};
  png.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) return std::nullopt;
  return out;
}

// What the encoder meets in interfaces, mixed so that every filter and both kinds of
// strip get used: flat runs, rows repeating the one above, noise that repeats only every
// few rows (matches that reach back across a strip's start), and thin vertical strokes.
inline Image interfaceLike(int w, int h, bool transparentCorner) {
  Image image = Image::blank(w, h);
  std::uint32_t noise = 12345;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = image.row(y);
    if (y % 7 == 3 && y > 0) {  // a row like the one above
      std::memcpy(row, image.row(y - 1), image.rowBytes());
      continue;
    }
    if (y % 5 == 4 && y >= 4) {  // the noise of four rows up, again
      std::memcpy(row, image.row(y - 4), image.rowBytes());
      continue;
    }
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = row + x * 4;
      noise = noise * 1664525u + 1013904223u;
      const bool stroke = x % 9 == 2;
      const auto value = static_cast<std::uint8_t>(y % 3 == 0 ? noise >> 24 : stroke ? 30 : 240);
      p[0] = value;
      p[1] = static_cast<std::uint8_t>(value / 2 + x);
      p[2] = 200;
      p[3] = 255;
    }
  }
  if (transparentCorner) image.rgba[3] = 0;  // as a window's rounded corner is
  return image;
}

}  // namespace qh
