#include "imaging/pixel_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/parallel_parts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qh {
namespace {

// Below this many bytes of pixels a second thread costs more than it saves.
constexpr long SMALLEST_PART_BYTES = 256 * 1024;
// Target rows reduced at a time within a part: the source rows they need stay in the
// cache between their conversion and their reduction.
constexpr int SCALED_ROWS = 16;

const unsigned char* rowStart(const PixelRows& pixels, int y) {
  return pixels.data + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.bytesPerLine);
}

// Red in bits 16–23, green 8–15, blue 0–7: what servers on this kind of machine send.
// On a little-endian machine a pixel's bytes are then blue, green, red, and an RGBA pixel
// is the same word with red and blue swapped and the top byte set.
bool blueGreenRedInMemory(const PixelRows& pixels) {
  return std::endian::native == std::endian::little && pixels.redMask == 0xff0000 && pixels.greenMask == 0x00ff00 &&
         pixels.blueMask == 0x0000ff;
}

inline std::uint32_t rgbaFromBlueGreenRed(std::uint32_t pixel) {
  return 0xff000000u | (pixel & 0x00ff00u) | (pixel >> 16 & 0xffu) | (pixel & 0xffu) << 16;
}

void convertBlueGreenRedRow(const unsigned char* in, int width, std::uint8_t* out) {
  int x = 0;
#if defined(__SSE2__)
  // Four pixels at a time: the same swap of red and blue, in 32-bit lanes.
  const __m128i low = _mm_set1_epi32(0xff), green = _mm_set1_epi32(0x00ff00);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
  for (; x + 4 <= width; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + static_cast<std::size_t>(x) * 4));
    const __m128i red = _mm_and_si128(_mm_srli_epi32(pixels, 16), low);
    const __m128i blue = _mm_slli_epi32(_mm_and_si128(pixels, low), 16);
    const __m128i rgba = _mm_or_si128(_mm_or_si128(red, blue), _mm_or_si128(_mm_and_si128(pixels, green), opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<std::size_t>(x) * 4), rgba);
  }
#endif
  for (; x < width; ++x) {
    std::uint32_t pixel;
    std::memcpy(&pixel, in + static_cast<std::size_t>(x) * 4, 4);
    const std::uint32_t rgba = rgbaFromBlueGreenRed(pixel);
    std::memcpy(out + static_cast<std::size_t>(x) * 4, &rgba, 4);
  }
}

struct Shifts {
  int red, green, blue;
};

void convertMaskedRow(const unsigned char* in, int width, const PixelRows& pixels, Shifts shifts, std::uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    std::uint32_t pixel;
    std::memcpy(&pixel, in + static_cast<std::size_t>(x) * 4, 4);
    out[x * 4 + 0] = static_cast<std::uint8_t>((pixel & pixels.redMask) >> shifts.red);
    out[x * 4 + 1] = static_cast<std::uint8_t>((pixel & pixels.greenMask) >> shifts.green);
    out[x * 4 + 2] = static_cast<std::uint8_t>((pixel & pixels.blueMask) >> shifts.blue);
    out[x * 4 + 3] = 255;
  }
}

// Runs rowsOf(first, end) over rows [first, end) split across the cores, `bytes` being
// the amount of pixels the rows stand for.
template <typename RowsOf>
void overRowsInParallel(int first, int end, long bytes, bool everyCore, const RowsOf& rowsOf) {
  const int rows = end - first;
  if (rows <= 0) return;
  const int parts = everyCore ? std::min(partsFor(bytes, SMALLEST_PART_BYTES), rows) : 1;
  runInParallel(parts, [&](int part) {
    rowsOf(first + static_cast<int>(partStart(rows, parts, part)),
           first + static_cast<int>(partStart(rows, parts, part + 1)));
  });
}

}  // namespace

void convertRows(const PixelRows& pixels, int first, int end, std::uint8_t* out) {
  const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * 4;
  if (blueGreenRedInMemory(pixels)) {
    for (int y = first; y < end; ++y, out += rowBytes) convertBlueGreenRedRow(rowStart(pixels, y), pixels.width, out);
    return;
  }
  const Shifts shifts{std::countr_zero(pixels.redMask), std::countr_zero(pixels.greenMask),
                      std::countr_zero(pixels.blueMask)};
  for (int y = first; y < end; ++y, out += rowBytes)
    convertMaskedRow(rowStart(pixels, y), pixels.width, pixels, shifts, out);
}

PictureFromRows::PictureFromRows(int sourceWidth, int sourceHeight, int width, int height)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      // Filled strip by strip until every row is written (a failed read discards the
      // picture), so only an empty source leaves it as made: then it must be blank.
      picture_(sourceWidth > 0 && sourceHeight > 0 ? Image::forOverwrite(width, height) : Image::blank(width, height)) {
  if (sourceWidth > 0 && sourceHeight > 0 && (sourceWidth != width || sourceHeight != height)) {
    scaler_.emplace(sourceWidth, sourceHeight, width, height);
  }
}

std::pair<int, int> PictureFromRows::sourceRows(int targetFirst, int targetEnd) const {
  if (scaler_) return scaler_->sourceRows(targetFirst, targetEnd);
  return {targetFirst, targetEnd};
}

void PictureFromRows::fill(const PixelRows& rows, int firstRow, int targetFirst, int targetEnd) {
  if (sourceWidth_ <= 0 || sourceHeight_ <= 0) return;
  const auto [sourceFirst, sourceEnd] = sourceRows(targetFirst, targetEnd);
  const long bytes = static_cast<long>(sourceEnd - sourceFirst) * sourceWidth_ * 4;
  if (!scaler_) {
    overRowsInParallel(targetFirst, targetEnd, bytes, everyCore_, [&](int first, int end) {
      convertRows(rows, first - firstRow, end - firstRow, picture_.row(first));
    });
    return;
  }
  overRowsInParallel(targetFirst, targetEnd, bytes, everyCore_, [&](int first, int end) { scaleBand(rows, firstRow, first, end); });
}

// Target rows [targetFirst, targetEnd), a few at a time: their source rows converted into
// a buffer kept from one run to the next, and reduced from there.
void PictureFromRows::scaleBand(const PixelRows& rows, int firstRow, int targetFirst, int targetEnd) {
  Image band{sourceWidth_, 0, {}};
  for (int first = targetFirst; first < targetEnd; first += SCALED_ROWS) {
    const int end = std::min(first + SCALED_ROWS, targetEnd);
    const auto [sourceFirst, sourceEnd] = scaler_->sourceRows(first, end);
    band.height = sourceEnd - sourceFirst;
    band.rgba.resize(static_cast<std::size_t>(band.height) * band.rowBytes());
    convertRows(rows, sourceFirst - firstRow, sourceEnd - firstRow, band.rgba.data());
    scaler_->scaleRows(band, sourceFirst, picture_, first, end);
  }
}

Image scaledFromPixels(const PixelRows& pixels, int width, int height) {
  PictureFromRows picture(pixels.width, pixels.height, width, height);
  picture.fill(pixels, 0, 0, height);
  return picture.take();
}

}  // namespace qh
