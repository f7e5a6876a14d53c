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
// Where the compiler can build a function for AVX2 alone, the horizontal pass has a wider
// version that runs when the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__SSE2__)
#include <immintrin.h>
#define QH_AVX2_KERNEL 1
#else
#define QH_AVX2_KERNEL 0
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

// The source's rows as a band holds them.
struct BandRows {
  const Image& band;
  int firstRow;
  const std::uint8_t* operator()(int row) const { return band.row(row - firstRow); }
};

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

// The weighted method is separable: each source row is reduced horizontally once, to
// 16-bit values in steps of 1/128 of a byte's, and each target row is the weighted sum of
// the reduced rows it covers.
//
// Weights are fixed-point fractions of one target pixel that add up to exactly their ONE,
// so a flat area keeps its exact colour. Columns weigh in 1/2^14: the vector multiply-add
// takes signed 16-bit weights and sums two products into 32 bits, exactly.
constexpr std::uint32_t COLUMNS_ONE = 1u << 14;
constexpr int FINE_BITS = 7;  // below a byte's unit in a reduced value, at most 255 << 7
constexpr int HORIZONTAL_SHIFT = 14 - FINE_BITS;
// Rows weigh in 1/2^15. A target row that reads at most GROUP_ROWS reduced rows (a
// reduction by three at most) takes them all in one pass over its values, in 16 bits:
// its heaviest row as it is, plus each other row's difference from it times that row's
// weight, a 16 × 16-bit multiply that keeps the upper half (eight at once). Those weights
// are at most half of ONE, so the product is half the weighted difference, doubled after.
// Rows that are all alike so give exactly what one of them alone gives. The truncated
// products lose a step each on average, added back before the rounding. Target rows that
// read more rows sum exact 32-bit products instead, in passes of GROUP_ROWS rows, as
// truncation would lose a step a row.
constexpr std::uint32_t ROWS_ONE = 1u << 15;
constexpr int GROUP_ROWS = 4;
constexpr std::int16_t SHORT_ROUNDING = (1 << (FINE_BITS - 1)) + 1;
constexpr int LONG_SHIFT = 15 + FINE_BITS;

using Axis = AreaScaler::Axis;

// The source pixels under one target pixel, from `first` on, and the share of each.
struct Coverage {
  int first = 0;
  std::vector<std::uint16_t> weights;
};

Coverage coverageOf(int target, double ratio, int sourceLength, std::uint32_t one) {
  const double begin = target * ratio, end = (target + 1) * ratio;
  const int first = std::min(static_cast<int>(begin), sourceLength - 1);
  const int last = std::clamp(static_cast<int>(std::ceil(end)) - 1, first, sourceLength - 1);
  // The share of the target pixel that lies left of `edge`, rounded: each source pixel's
  // weight is the difference at its two edges, so the weights add up to exactly `one`, and
  // however many there are, the rounding errors never pile up.
  const auto shareBefore = [&](int edge) {
    if (edge > last) return static_cast<long>(one);
    return std::lround(std::clamp(edge - begin, 0.0, ratio) / ratio * one);
  };
  Coverage coverage{first, {}};
  for (int s = first; s <= last; ++s) {
    coverage.weights.push_back(static_cast<std::uint16_t>(shareBefore(s + 1) - shareBefore(s)));
  }
  // Pixels whose share rounds to nothing are not read at all.
  while (coverage.weights.back() == 0) coverage.weights.pop_back();
  while (coverage.weights.front() == 0) {
    coverage.weights.erase(coverage.weights.begin());
    ++coverage.first;
  }
  return coverage;
}

// The columns' weights laid out for the vector code: for each two target pixels and each
// pair of taps, the left pixel's two weights side by side four times, then the right's
// (nothing after the last pixel of an odd width).
std::vector<std::uint16_t> lanesOf(const Axis& columns) {
  const auto width = columns.first.size(), taps = static_cast<std::size_t>(columns.taps);
  std::vector<std::uint16_t> lanes;
  for (std::size_t x = 0; x < width; x += 2) {
    for (std::size_t tap = 0; tap < taps; tap += 2) {
      for (std::size_t pixel = x; pixel < x + 2; ++pixel) {
        std::uint16_t pair[2] = {};
        if (pixel < width) std::copy_n(columns.weights.data() + pixel * taps + tap, 2, pair);
        for (int lane = 0; lane < 4; ++lane) lanes.insert(lanes.end(), pair, pair + 2);
      }
    }
  }
  return lanes;
}

// The weights of every target pixel along an axis in fractions of `one`, `taps` each (an
// even count: the vector code takes them in pairs). For columns each target pixel's first
// source pixel is moved back where needed so that all its taps lie in the source, the last
// ones weighing nothing, as the vector code reads them all; rows read only what counts.
Axis axisFor(int sourceLength, int targetLength, std::uint32_t one, bool columns) {
  const double ratio = static_cast<double>(sourceLength) / targetLength;
  std::vector<Coverage> coverages;
  std::size_t most = 1;
  for (int i = 0; i < targetLength; ++i) {
    coverages.push_back(coverageOf(i, ratio, sourceLength, one));
    most = std::max(most, coverages.back().weights.size());
  }
  Axis axis;
  axis.taps = static_cast<int>(most + most % 2);
  const auto taps = static_cast<std::size_t>(axis.taps);
  axis.weights.assign(coverages.size() * taps, 0);
  for (std::size_t i = 0; i < coverages.size(); ++i) {
    const Coverage& coverage = coverages[i];
    const int first = columns ? std::max(0, std::min(coverage.first, sourceLength - axis.taps)) : coverage.first;
    axis.first.push_back(first);
    const auto covered = static_cast<int>(coverage.weights.size());
    axis.used.push_back(columns ? std::min(axis.taps, sourceLength - first) : covered);
    std::copy(coverage.weights.begin(), coverage.weights.end(),
              axis.weights.begin() + static_cast<long>(i * taps) + (coverage.first - first));
  }
  if (columns) axis.lanes = lanesOf(axis);
  return axis;
}

// Horizontal pass: for every target pixel and channel, the weighted sum of the source
// pixels it covers, rounded to steps of 1/128.
void reduceRowPlain(const std::uint8_t* source, const Axis& columns, std::uint16_t* out) {
  const auto taps = static_cast<std::size_t>(columns.taps);
  for (std::size_t x = 0; x < columns.first.size(); ++x) {
    const std::uint8_t* pixel = source + static_cast<std::size_t>(columns.first[x]) * 4;
    const std::uint16_t* weight = columns.weights.data() + x * taps;
    std::uint32_t sum[4] = {};
    for (int t = 0; t < columns.used[x]; ++t, pixel += 4) {
      for (int c = 0; c < 4; ++c) sum[c] += static_cast<std::uint32_t>(weight[t]) * pixel[c];
    }
    for (int c = 0; c < 4; ++c) {
      *out++ = static_cast<std::uint16_t>((sum[c] + (1u << (HORIZONTAL_SHIFT - 1))) >> HORIZONTAL_SHIFT);
    }
  }
}

#if defined(__SSE2__)
inline __m128i loadVector(const void* from) { return _mm_loadu_si128(static_cast<const __m128i*>(from)); }

// One target pixel's four sums from its `taps` source pixels at `pixels`, as
// reduceRowPlain's, `lanes` its weights for the vector code (its pairs 16 lanes apart).
// The multiply-add wants two pixels' same channels side by side: a pixel's bytes
// interleaved with its right neighbour's give (red0, red1, green0, green1, …).
inline __m128i tapSums(const std::uint8_t* pixels, const std::uint16_t* lanes, int taps) {
  const __m128i zero = _mm_setzero_si128();
  __m128i sum = _mm_set1_epi32(1 << (HORIZONTAL_SHIFT - 1));
  int t = 0;
  for (; t + 4 <= taps; t += 4) {
    const __m128i four = loadVector(pixels + t * 4);
    const __m128i next = _mm_srli_si128(four, 4);
    const __m128i pixels01 = _mm_unpacklo_epi8(_mm_unpacklo_epi8(four, next), zero);
    const __m128i pixels23 = _mm_unpacklo_epi8(_mm_unpackhi_epi8(four, next), zero);
    sum = _mm_add_epi32(sum, _mm_madd_epi16(pixels01, loadVector(lanes + t * 8)));
    sum = _mm_add_epi32(sum, _mm_madd_epi16(pixels23, loadVector(lanes + t * 8 + 16)));
  }
  if (t < taps) {
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + t * 4));
    const __m128i pixels01 = _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)), zero);
    sum = _mm_add_epi32(sum, _mm_madd_epi16(pixels01, loadVector(lanes + t * 8)));
  }
  return _mm_srai_epi32(sum, HORIZONTAL_SHIFT);
}

// The same sums as reduceRowPlain for ROWS source rows at once (one or two: two share
// the loads of positions and weights), two target pixels at a time from pixel `from` on
// (even). TAPS is the columns' tap count when known here (the loops then unroll), else 0.
template <int TAPS, int ROWS>
void reduceRowsVector(const std::uint8_t* const sources[], const Axis& columns, std::uint16_t* const outs[],
                      int from) {
  const int taps = TAPS > 0 ? TAPS : columns.taps;
  const int width = static_cast<int>(columns.first.size());
  const int* first = columns.first.data();
  const std::size_t lanesPerTwo = static_cast<std::size_t>(taps) * 8;
  const std::uint16_t* lanes = columns.lanes.data() + static_cast<std::size_t>(from / 2) * lanesPerTwo;
  const std::uint8_t* top = sources[0];
  const std::uint8_t* bottom = sources[ROWS - 1];
  std::uint16_t* topOut = outs[0];
  std::uint16_t* bottomOut = outs[ROWS - 1];
  const auto twoPixels = [&](const std::uint8_t* row, std::size_t left, std::size_t right) {
    return _mm_packs_epi32(tapSums(row + left, lanes, taps), tapSums(row + right, lanes + 8, taps));
  };
  int x = from;
  for (; x + 2 <= width; x += 2, lanes += lanesPerTwo) {
    const std::size_t left = static_cast<std::size_t>(first[x]) * 4, right = static_cast<std::size_t>(first[x + 1]) * 4;
    const __m128i topSums = twoPixels(top, left, right);
    if constexpr (ROWS == 2) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(bottomOut + x * 4), twoPixels(bottom, left, right));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(topOut + x * 4), topSums);
  }
  if (x < width) {
    const std::size_t offset = static_cast<std::size_t>(first[x]) * 4;
    for (int k = 0; k < ROWS; ++k) {
      const __m128i sums = tapSums(sources[k] + offset, lanes, taps);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(outs[k] + x * 4), _mm_packs_epi32(sums, sums));
    }
  }
}
#endif

#if QH_AVX2_KERNEL
__attribute__((target("avx2"))) inline __m256i loadWide(const void* from) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(from));
}

__attribute__((target("avx2"))) inline __m256i halves(__m128i low, __m128i high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// With AVX2 the same arithmetic runs on two target pixels at once, one in each half of
// the vector: tapSums's steps for the pixels at `left` and `right`, whose weights lie side
// by side in the lanes already.
__attribute__((target("avx2"))) inline __m256i tapSumsOfTwo(const std::uint8_t* left, const std::uint8_t* right,
                                                             const std::uint16_t* lanes, int taps) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i sum = _mm256_set1_epi32(1 << (HORIZONTAL_SHIFT - 1));
  int t = 0;
  for (; t + 4 <= taps; t += 4) {
    const __m256i four = halves(loadVector(left + t * 4), loadVector(right + t * 4));
    const __m256i next = _mm256_srli_si256(four, 4);
    const __m256i pixels01 = _mm256_unpacklo_epi8(_mm256_unpacklo_epi8(four, next), zero);
    const __m256i pixels23 = _mm256_unpacklo_epi8(_mm256_unpackhi_epi8(four, next), zero);
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(pixels01, loadWide(lanes + t * 8)));
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(pixels23, loadWide(lanes + t * 8 + 16)));
  }
  if (t < taps) {
    const __m128i leftTwo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(left + t * 4));
    const __m128i rightTwo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(right + t * 4));
    const __m256i two = halves(leftTwo, rightTwo);
    const __m256i pixels01 = _mm256_unpacklo_epi8(_mm256_unpacklo_epi8(two, _mm256_srli_si256(two, 4)), zero);
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(pixels01, loadWide(lanes + t * 8)));
  }
  return _mm256_srai_epi32(sum, HORIZONTAL_SHIFT);
}

// reduceRowsVector's sums, four target pixels at a time; returns the first pixel it left
// to reduceRowsVector (at most three remain).
template <int TAPS, int ROWS>
__attribute__((target("avx2"))) int reduceRowsWide(const std::uint8_t* const sources[], const Axis& columns,
                                                   std::uint16_t* const outs[]) {
  const int taps = TAPS > 0 ? TAPS : columns.taps;
  const int width = static_cast<int>(columns.first.size());
  const int* first = columns.first.data();
  const std::size_t lanesPerTwo = static_cast<std::size_t>(taps) * 8;
  const std::uint16_t* lanes = columns.lanes.data();
  int x = 0;
  for (; x + 4 <= width; x += 4, lanes += 2 * lanesPerTwo) {
    std::size_t at[4];
    for (int pixel = 0; pixel < 4; ++pixel) at[pixel] = static_cast<std::size_t>(first[x + pixel]) * 4;
    __m256i packed[ROWS];
    for (int k = 0; k < ROWS; ++k) {
      const __m256i sums01 = tapSumsOfTwo(sources[k] + at[0], sources[k] + at[1], lanes, taps);
      const __m256i sums23 = tapSumsOfTwo(sources[k] + at[2], sources[k] + at[3], lanes + lanesPerTwo, taps);
      // Packing works within each half: pixels 0 and 2 in the low one, 1 and 3 in the high.
      packed[k] = _mm256_permute4x64_epi64(_mm256_packs_epi32(sums01, sums23), 0xd8);
    }
    // Stored after all are computed: a store could otherwise be the weights, loaded again.
    for (int k = 0; k < ROWS; ++k) _mm256_storeu_si256(reinterpret_cast<__m256i*>(outs[k] + x * 4), packed[k]);
  }
  return x;
}

// Whether reduceRowsWide runs: the processor has AVX2, and the rows are long enough for
// the wider loop to matter. Shorter ones, most of the unit tests' pictures among them,
// take the SSE2 code, so that the tests run both.
bool wideRows(const Axis& columns) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 && columns.first.size() >= 64;
}
#endif

#if defined(__SSE2__)
template <int TAPS, int ROWS>
void reduceRowsVector(const std::uint8_t* const sources[], const Axis& columns, std::uint16_t* const outs[]) {
  int from = 0;
#if QH_AVX2_KERNEL
  if (wideRows(columns)) from = reduceRowsWide<TAPS, ROWS>(sources, columns, outs);
#endif
  reduceRowsVector<TAPS, ROWS>(sources, columns, outs, from);
}

template <int ROWS>
void reduceRowsVector(const std::uint8_t* const sources[], const Axis& columns, std::uint16_t* const outs[]) {
  switch (columns.taps) {
    case 2: return reduceRowsVector<2, ROWS>(sources, columns, outs);
    case 4: return reduceRowsVector<4, ROWS>(sources, columns, outs);
    default: return reduceRowsVector<0, ROWS>(sources, columns, outs);
  }
}
#endif

// Source rows sources[0 … rows − 1] reduced into outs[…], rows being one or two.
void reduceRows(const std::uint8_t* const sources[], int sourceWidth, const Axis& columns, std::uint16_t* const outs[],
                int rows) {
#if defined(__SSE2__)
  // The vector code reads every tap; a source narrower than that has fewer to read.
  if (sourceWidth >= columns.taps) {
    return rows == 2 ? reduceRowsVector<2>(sources, columns, outs) : reduceRowsVector<1>(sources, columns, outs);
  }
#endif
  (void)sourceWidth;
  for (int k = 0; k < rows; ++k) reduceRowPlain(sources[k], columns, outs[k]);
}

// Vertical pass: up to GROUP_ROWS reduced rows and their weights.
struct RowGroup {
  const std::uint16_t* rows[GROUP_ROWS];
  std::uint16_t weights[GROUP_ROWS];
  int count;
};

// A target row that reads at most GROUP_ROWS rows, its heaviest first: values
// [from, values) rounded to bytes.
void combineShortPlain(const RowGroup& group, std::size_t from, std::size_t values, std::uint8_t* out) {
  for (std::size_t v = from; v < values; ++v) {
    const int heaviest = group.rows[0][v];
    int halves = 0;
    for (int k = 1; k < group.count; ++k) halves += (group.rows[k][v] - heaviest) * group.weights[k] >> 16;
    out[v] = static_cast<std::uint8_t>(std::clamp((heaviest + 2 * halves + SHORT_ROUNDING) >> FINE_BITS, 0, 255));
  }
}

#if defined(__SSE2__)
// The same as combineShortPlain, sixteen values at a time; ROWS is the group's count.
// Returns how many values it did.
template <int ROWS>
std::size_t combineShortVector(const RowGroup& group, std::size_t values, std::uint8_t* out) {
  // Copied out of the group: the bytes written could otherwise be the group's pointers.
  const std::uint16_t* rows[GROUP_ROWS];
  __m128i weights[GROUP_ROWS];
  for (int k = 0; k < ROWS; ++k) {
    rows[k] = group.rows[k];
    weights[k] = _mm_set1_epi16(static_cast<short>(group.weights[k]));
  }
  const __m128i rounding = _mm_set1_epi16(SHORT_ROUNDING);
  const auto bytesAt = [&](std::size_t v) {
    const __m128i heaviest = loadVector(rows[0] + v);
    __m128i halves = _mm_setzero_si128();
    const auto add = [&](int k) {
      halves = _mm_add_epi16(halves, _mm_mulhi_epi16(_mm_sub_epi16(loadVector(rows[k] + v), heaviest), weights[k]));
    };
    // Spelled out: the compiler keeps a loop over the rows otherwise.
    if constexpr (ROWS > 1) add(1);
    if constexpr (ROWS > 2) add(2);
    if constexpr (ROWS > 3) add(3);
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(heaviest, rounding), _mm_add_epi16(halves, halves));
    return _mm_srai_epi16(sum, FINE_BITS);
  };
  std::size_t v = 0;
  for (; v + 16 <= values; v += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + v), _mm_packus_epi16(bytesAt(v), bytesAt(v + 8)));
  }
  return v;
}
#endif

void combineShort(const RowGroup& group, std::size_t values, std::uint8_t* out) {
  std::size_t done = 0;
#if defined(__SSE2__)
  switch (group.count) {
    case 1: done = combineShortVector<1>(group, values, out); break;
    case 2: done = combineShortVector<2>(group, values, out); break;
    case 3: done = combineShortVector<3>(group, values, out); break;
    default: done = combineShortVector<4>(group, values, out); break;
  }
#endif
  combineShortPlain(group, done, values, out);
}

// One pass of a target row that reads more rows, values [from, values): the group's
// exact sums plus `carried` (when a group came before), into `toCarry` when a group comes
// after, else rounded to bytes into `out`.
void combineLongPlain(const RowGroup& group, std::size_t from, std::size_t values, const std::uint32_t* carried,
                      std::uint32_t* toCarry, std::uint8_t* out) {
  for (std::size_t v = from; v < values; ++v) {
    std::uint32_t sum = carried ? carried[v] : 0;
    for (int k = 0; k < group.count; ++k) sum += static_cast<std::uint32_t>(group.rows[k][v]) * group.weights[k];
    if (toCarry) {
      toCarry[v] = sum;
    } else {
      out[v] = static_cast<std::uint8_t>((sum + (1u << (LONG_SHIFT - 1))) >> LONG_SHIFT);
    }
  }
}

#if defined(__SSE2__)
// The same as combineLongPlain, eight values at a time: two rows' values interleaved and
// multiplied-added with their two weights, exactly. These weights, under a third of ONE,
// fit the signed lanes. Returns how many values it did.
std::size_t combineLongVector(const RowGroup& group, std::size_t values, const std::uint32_t* carried,
                              std::uint32_t* toCarry, std::uint8_t* out) {
  const std::uint16_t* rows[GROUP_ROWS];
  __m128i weights[GROUP_ROWS / 2];
  for (int k = 0; k < GROUP_ROWS; k += 2) {
    // A missing row: the one before it again, with no weight.
    rows[k] = group.rows[std::min(k, group.count - 1)];
    rows[k + 1] = group.rows[std::min(k + 1, group.count - 1)];
    const auto weightOf = [&](int j) { return j < group.count ? group.weights[j] : std::uint32_t{0}; };
    weights[k / 2] = _mm_set1_epi32(static_cast<int>(weightOf(k) | weightOf(k + 1) << 16));
  }
  const __m128i rounding = _mm_set1_epi32(1 << (LONG_SHIFT - 1));
  std::size_t v = 0;
  for (; v + 8 <= values; v += 8) {
    __m128i low = carried ? loadVector(carried + v) : _mm_setzero_si128();
    __m128i high = carried ? loadVector(carried + v + 4) : _mm_setzero_si128();
    for (int k = 0; k < GROUP_ROWS; k += 2) {
      const __m128i upper = loadVector(rows[k] + v), lower = loadVector(rows[k + 1] + v);
      low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(upper, lower), weights[k / 2]));
      high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(upper, lower), weights[k / 2]));
    }
    if (toCarry) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(toCarry + v), low);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(toCarry + v + 4), high);
    } else {
      low = _mm_srai_epi32(_mm_add_epi32(low, rounding), LONG_SHIFT);
      high = _mm_srai_epi32(_mm_add_epi32(high, rounding), LONG_SHIFT);
      const __m128i words = _mm_packs_epi32(low, high);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + v), _mm_packus_epi16(words, words));
    }
  }
  return v;
}
#endif

void combineLong(const RowGroup& group, std::size_t values, const std::uint32_t* carried, std::uint32_t* toCarry,
                 std::uint8_t* out) {
  std::size_t done = 0;
#if defined(__SSE2__)
  done = combineLongVector(group, values, carried, toCarry, out);
#endif
  combineLongPlain(group, done, values, carried, toCarry, out);
}

// The source rows one call has reduced horizontally, the last few kept: a target row reads
// the row the one before it read last (or, enlarging, both its rows), and a group's rows
// must all be at hand at once. A row is reduced together with the next one when the call
// reads that too (the two share their loads of positions and weights); the next one takes
// the place of the row four before, which no group still needs, as any PLACES rows in a
// row take different places.
class ReducedRows {
 public:
  static constexpr int PLACES = GROUP_ROWS + 1;

  // `end` is the source row after the last that the call reads.
  ReducedRows(BandRows source, int end, int sourceWidth, const Axis& columns)
      : source_(source), end_(end), sourceWidth_(sourceWidth), columns_(columns), values_(columns.first.size() * 4),
        rows_(values_ * PLACES) {}

  const std::uint16_t* row(int sourceRow) {
    if (held_[place(sourceRow)] != sourceRow) {
      const int next = sourceRow + 1;
      const int count = next < end_ && held_[place(next)] != next ? 2 : 1;
      const std::uint8_t* sources[2] = {source_(sourceRow), count == 2 ? source_(next) : nullptr};
      std::uint16_t* outs[2] = {at(sourceRow), at(next)};
      reduceRows(sources, sourceWidth_, columns_, outs, count);
      held_[place(sourceRow)] = sourceRow;
      if (count == 2) held_[place(next)] = next;
    }
    return at(sourceRow);
  }

 private:
  static std::size_t place(int sourceRow) { return static_cast<std::size_t>(sourceRow % PLACES); }
  std::uint16_t* at(int sourceRow) { return rows_.data() + place(sourceRow) * values_; }

  BandRows source_;
  int end_, sourceWidth_;
  const Axis& columns_;
  std::size_t values_;
  std::vector<std::uint16_t, UninitialisedAllocator<std::uint16_t>> rows_;
  int held_[PLACES] = {-1, -1, -1, -1, -1};
};

// The group's heaviest row moved to the front, where combineShort wants it.
void heaviestFirst(RowGroup& group) {
  const auto heaviest = std::max_element(group.weights, group.weights + group.count) - group.weights;
  std::swap(group.rows[0], group.rows[heaviest]);
  std::swap(group.weights[0], group.weights[heaviest]);
}

void scaleRowsWeighted(BandRows source, int sourceWidth, const Axis& columns, const Axis& rows, Image& target,
                       int first, int end) {
  if (first >= end) return;
  const std::size_t values = target.rowBytes();
  const auto last = static_cast<std::size_t>(end - 1);
  ReducedRows reduced(source, rows.first[last] + rows.used[last], sourceWidth, columns);
  const bool longRows = rows.taps > GROUP_ROWS;
  std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>> carry(longRows ? values : 0);
  for (int y = first; y < end; ++y) {
    const auto row = static_cast<std::size_t>(y);
    const int top = rows.first[row], count = rows.used[row];
    const std::uint16_t* weights = rows.weights.data() + row * static_cast<std::size_t>(rows.taps);
    for (int k = 0; k < count; k += GROUP_ROWS) {
      RowGroup group{};
      group.count = std::min(GROUP_ROWS, count - k);
      for (int j = 0; j < group.count; ++j) {
        group.rows[j] = reduced.row(top + k + j);
        group.weights[j] = weights[k + j];
      }
      if (!longRows) {
        heaviestFirst(group);
        combineShort(group, values, target.row(y));
        continue;
      }
      const bool more = k + GROUP_ROWS < count;
      combineLong(group, values, k > 0 ? carry.data() : nullptr, more ? carry.data() : nullptr, target.row(y));
    }
  }
}

}  // namespace

AreaScaler::AreaScaler(int sourceWidth, int sourceHeight, int width, int height)
    : halve_(sourceWidth == 2 * width && sourceHeight == 2 * height), sourceWidth_(sourceWidth) {
  if (halve_) return;
  columns_ = axisFor(sourceWidth, width, COLUMNS_ONE, /*columns=*/true);
  rows_ = axisFor(sourceHeight, height, ROWS_ONE, /*columns=*/false);
}

std::pair<int, int> AreaScaler::sourceRows(int targetFirst, int targetEnd) const {
  if (targetFirst >= targetEnd) return {0, 0};
  if (halve_) return {targetFirst * 2, targetEnd * 2};
  const auto last = static_cast<std::size_t>(targetEnd - 1);
  return {rows_.first[static_cast<std::size_t>(targetFirst)], rows_.first[last] + rows_.used[last]};
}

void AreaScaler::scaleRows(const Image& band, int bandFirstRow, Image& target, int targetFirst, int targetEnd) const {
  const BandRows source{band, bandFirstRow};
  if (halve_) return halveRows(source, target, targetFirst, targetEnd);
  scaleRowsWeighted(source, sourceWidth_, columns_, rows_, target, targetFirst, targetEnd);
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
