#include "imaging/image_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/parallel_parts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qh {
namespace {

// Below this many target bytes a second thread costs more than it saves.
constexpr long SMALLEST_PART_BYTES = 128 * 1024;

// Runs rowsOf(first, end) over the target's rows, split across the cores: every target
// row depends only on the source, so the parts need nothing from each other.
void overRowsInParallel(const Image& target, const std::function<void(int first, int end)>& rowsOf) {
  const int parts = std::min(partsFor(static_cast<long>(target.rgba.size()), SMALLEST_PART_BYTES), target.height);
  runInParallel(parts, [&](int part) {
    rowsOf(static_cast<int>(partStart(target.height, parts, part)), static_cast<int>(partStart(target.height, parts, part + 1)));
  });
}

// Weights are fixed-point fractions of one target pixel: they add up to exactly ONE, so a
// flat area keeps its exact colour.
constexpr int WEIGHT_BITS = 14;
constexpr std::uint32_t ONE = 1u << WEIGHT_BITS;

using Span = AreaScaler::Span;

std::vector<Span> spansFor(int sourceLength, int targetLength) {
  const double ratio = static_cast<double>(sourceLength) / targetLength;
  std::vector<Span> spans(static_cast<std::size_t>(targetLength));
  for (int i = 0; i < targetLength; ++i) {
    const double begin = i * ratio, end = (i + 1) * ratio;
    const int first = std::min(static_cast<int>(begin), sourceLength - 1);
    const int last = std::clamp(static_cast<int>(std::ceil(end)) - 1, first, sourceLength - 1);
    Span& span = spans[static_cast<std::size_t>(i)];
    span.first = first;
    std::uint32_t total = 0;
    std::size_t heaviest = 0;
    for (int s = first; s <= last; ++s) {
      const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
      const auto weight = static_cast<std::uint32_t>(std::lround(std::max(covered, 0.0) / ratio * ONE));
      span.weights.push_back(weight);
      total += weight;
      if (weight > span.weights[heaviest]) heaviest = span.weights.size() - 1;
    }
    // Rounding leaves the sum a little off ONE; the largest share absorbs the difference.
    span.weights[heaviest] += ONE - total;
  }
  return spans;
}

// The source's rows as a band holds them.
struct BandRows {
  const Image& band;
  int firstRow;
  const std::uint8_t* operator()(int row) const { return band.row(row - firstRow); }
};

// One source row resampled horizontally, kept with 8 extra bits of precision.
void scaleRow(const std::uint8_t* source, const std::vector<Span>& spans, std::uint16_t* out) {
  for (const Span& span : spans) {
    std::uint32_t sum[4] = {ONE / 2 >> 8, ONE / 2 >> 8, ONE / 2 >> 8, ONE / 2 >> 8};
    const std::uint8_t* pixel = source + static_cast<std::size_t>(span.first) * 4;
    for (const std::uint32_t weight : span.weights) {
      for (int c = 0; c < 4; ++c) sum[c] += weight * pixel[c];
      pixel += 4;
    }
    for (int c = 0; c < 4; ++c) *out++ = static_cast<std::uint16_t>(sum[c] >> (WEIGHT_BITS - 8));
  }
}

// One target pixel from the 2 × 2 source pixels in `top` and `bottom` (two RGBA pixels
// each): every channel the rounded mean of its four values. The channels are spread over
// 16-bit lanes, red and blue in one word, green and alpha in the other, so that the four
// sums (at most 1022) never spill into a neighbour.
inline std::uint32_t meanOfFour(std::uint64_t top, std::uint64_t bottom) {
  constexpr std::uint64_t LANES = 0x00ff00ff00ff00ffull, ROUNDING = 0x0000000000020002ull;
  const std::uint64_t redBlue = (top & LANES) + (bottom & LANES);
  const std::uint64_t greenAlpha = (top >> 8 & LANES) + (bottom >> 8 & LANES);
  // Add the right pixel's lanes to the left pixel's, round, divide by four.
  const std::uint64_t rb = (redBlue + (redBlue >> 32) + ROUNDING) >> 2 & LANES;
  const std::uint64_t ga = (greenAlpha + (greenAlpha >> 32) + ROUNDING) >> 2 & LANES;
  return static_cast<std::uint32_t>(rb | ga << 8);
}

#if defined(__SSE2__)
// Two target pixels from four source pixels of each row, the same rounded means as
// meanOfFour, with every channel in a 16-bit lane of its own: four at once per vector.
inline void halveTwo(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top));
  const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom));
  // Each column's two rows added: source pixels 0 and 1 in `left`, 2 and 3 in `right`.
  const __m128i left = _mm_add_epi16(_mm_unpacklo_epi8(upper, zero), _mm_unpacklo_epi8(lower, zero));
  const __m128i right = _mm_add_epi16(_mm_unpackhi_epi8(upper, zero), _mm_unpackhi_epi8(lower, zero));
  // Pixels 0 + 1 and 2 + 3: the two target pixels' sums, side by side.
  const __m128i sums = _mm_add_epi16(_mm_unpacklo_epi64(left, right), _mm_unpackhi_epi64(left, right));
  const __m128i means = _mm_srli_epi16(_mm_add_epi16(sums, _mm_set1_epi16(2)), 2);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(means, means));
}
#endif

// Halving, by far the most frequent case (a high-resolution window at half size).
void halveRows(BandRows source, Image& target, int first, int end) {
  for (int y = first; y < end; ++y) {
    const std::uint8_t* top = source(2 * y);
    const std::uint8_t* bottom = source(2 * y + 1);
    std::uint8_t* out = target.row(y);
    int x = 0;
#if defined(__SSE2__)
    for (; x + 2 <= target.width; x += 2, top += 16, bottom += 16, out += 8) halveTwo(top, bottom, out);
#endif
    for (; x < target.width; ++x, top += 8, bottom += 8, out += 4) {
      std::uint64_t upper, lower;
      std::memcpy(&upper, top, sizeof upper);
      std::memcpy(&lower, bottom, sizeof lower);
      const std::uint32_t mean = meanOfFour(upper, lower);
      std::memcpy(out, &mean, sizeof mean);
    }
  }
}

// A whole reduction factor in each direction: every target pixel is the plain mean of a
// kx × ky block, with no weights.
void scaleRowsByWholeFactor(BandRows source, int sourceWidth, int kx, int ky, Image& target, int first, int end) {
  const auto count = static_cast<std::uint32_t>(kx * ky);
  std::vector<std::uint32_t> sum(static_cast<std::size_t>(sourceWidth) * 4);
  for (int y = first; y < end; ++y) {
    // Columns first: add up the block's rows, then each run of kx pixels.
    std::fill(sum.begin(), sum.end(), 0);
    for (int k = 0; k < ky; ++k) {
      const std::uint8_t* in = source(y * ky + k);
      for (std::size_t v = 0; v < sum.size(); ++v) sum[v] += in[v];
    }
    std::uint8_t* out = target.row(y);
    for (int x = 0; x < target.width; ++x) {
      const std::uint32_t* block = sum.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(kx) * 4;
      for (int c = 0; c < 4; ++c) {
        std::uint32_t total = 0;
        for (int k = 0; k < kx; ++k) total += block[k * 4 + c];
        out[x * 4 + c] = static_cast<std::uint8_t>((total + count / 2) / count);
      }
    }
  }
}

void scaleRowsWeighted(BandRows source, const std::vector<Span>& columns, const std::vector<Span>& rows,
                       Image& target, int first, int end) {
  const std::size_t values = static_cast<std::size_t>(target.width) * 4;
  std::vector<std::uint16_t> scaled(values);
  std::vector<std::uint32_t> sum(values);
  for (int y = first; y < end; ++y) {
    const Span& span = rows[static_cast<std::size_t>(y)];
    std::fill(sum.begin(), sum.end(), ONE / 2 << 8);  // rounds the final shift to nearest
    for (std::size_t k = 0; k < span.weights.size(); ++k) {
      scaleRow(source(span.first + static_cast<int>(k)), columns, scaled.data());
      const std::uint32_t weight = span.weights[k];
      for (std::size_t v = 0; v < values; ++v) sum[v] += weight * scaled[v];
    }
    std::uint8_t* out = target.row(y);
    for (std::size_t v = 0; v < values; ++v) out[v] = static_cast<std::uint8_t>(sum[v] >> (WEIGHT_BITS + 8));
  }
}

}  // namespace

AreaScaler::AreaScaler(int sourceWidth, int sourceHeight, int width, int height) {
  if (sourceWidth % width == 0 && sourceHeight % height == 0) {
    kx_ = sourceWidth / width;
    ky_ = sourceHeight / height;
    method_ = kx_ == 2 && ky_ == 2 ? Method::halve : Method::wholeFactor;
    sourceWidth_ = sourceWidth;
    return;
  }
  method_ = Method::weighted;
  sourceWidth_ = sourceWidth;
  columns_ = spansFor(sourceWidth, width);
  rows_ = spansFor(sourceHeight, height);
}

std::pair<int, int> AreaScaler::sourceRows(int targetFirst, int targetEnd) const {
  if (targetFirst >= targetEnd) return {0, 0};
  if (method_ != Method::weighted) return {targetFirst * ky_, targetEnd * ky_};
  const Span& last = rows_[static_cast<std::size_t>(targetEnd - 1)];
  return {rows_[static_cast<std::size_t>(targetFirst)].first, last.first + static_cast<int>(last.weights.size())};
}

void AreaScaler::scaleRows(const Image& band, int bandFirstRow, Image& target, int targetFirst, int targetEnd) const {
  const BandRows source{band, bandFirstRow};
  switch (method_) {
    case Method::halve:
      return halveRows(source, target, targetFirst, targetEnd);
    case Method::wholeFactor:
      return scaleRowsByWholeFactor(source, sourceWidth_, kx_, ky_, target, targetFirst, targetEnd);
    case Method::weighted:
      return scaleRowsWeighted(source, columns_, rows_, target, targetFirst, targetEnd);
  }
}

Image scaleByArea(const Image& source, int width, int height) {
  if (source.width <= 0 || source.height <= 0) return Image::blank(width, height);
  // The parts cover every row, and the scaler writes every pixel of a row.
  Image target = Image::forOverwrite(width, height);
  const AreaScaler scaler(source.width, source.height, width, height);
  overRowsInParallel(target, [&](int first, int end) { scaler.scaleRows(source, 0, target, first, end); });
  return target;
}

}  // namespace qh
