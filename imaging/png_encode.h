#pragma once
// PNG encoding of captured windows, tuned for pictures of interfaces: large flat areas,
// sharp edges and text, where a fast deflate level loses little size.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/image.h"

namespace qh {

// The PNG file bytes of `image`: RGB when every pixel is opaque, else RGBA, 8 bits per
// channel. Absent when the image is empty or inconsistent, or the encoder fails.
std::optional<std::string> encodePng(const Image& image);

// The fast encoding with its work split into `parts` runs of rows done at the same time
// (fewer when the image has fewer rows). encodePng chooses the parts from the machine's
// cores and the image's size; any split gives a valid file of the same pixels.
std::optional<std::string> encodePngInParts(const Image& image, int parts);

// A picture's rows where they lie, for encoding one that is still being filled: RGBA,
// `width` × 4 bytes a row, no padding.
struct PictureRows {
  const std::uint8_t* rgba = nullptr;
  int width = 0, height = 0;

  const std::uint8_t* row(int y) const { return rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4; }
};

// The bytes of one row as the file stores it, filter type included: RGB or RGBA.
std::size_t storedRowBytes(int width, bool rgb);

// Rows [first, end) filtered as the file stores them, written to `out`. Reads rows
// first − 1 to end − 1 only.
void filterPngRows(const PictureRows& picture, bool rgb, int first, int end, std::uint8_t* out);

// The PNG file of a picture whose filtered rows make the zlib stream `compressed`.
std::string pngFile(int width, int height, bool rgb, std::string_view compressed);

}  // namespace qh
