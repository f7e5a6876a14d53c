#include "imaging/png_row_filter.h"

#include <cstring>

namespace qh {
namespace {

constexpr std::uint8_t NONE = 0, SUB = 1, UP = 2;

std::uint64_t load(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// How many of the eight bytes in `word` are not zero.
int nonZeroBytes(std::uint64_t word) {
  constexpr std::uint64_t LOW7 = 0x7f7f7f7f7f7f7f7full, ONES = 0x0101010101010101ull;
  // The top bit of each byte that is not zero, then those bits added up in the top byte.
  const std::uint64_t marks = (((word & LOW7) + LOW7) | word) & ~LOW7;
  return static_cast<int>((marks >> 7) * ONES >> 56);
}

// How many bytes differ between a[0, length) and b[0, length), eight at a time.
unsigned long differences(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
  unsigned long count = 0;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) count += static_cast<unsigned long>(nonZeroBytes(load(a + i) ^ load(b + i)));
  for (; i < length; ++i) count += a[i] != b[i];
  return count;
}

unsigned long nonZero(const std::uint8_t* a, std::size_t length) {
  unsigned long count = 0;
  for (std::size_t i = 0; i < length; ++i) count += a[i] != 0;
  return count;
}

// out[i] = a[i] − b[i] for i < length, byte by byte with wrap-around, eight at a time:
// the top bits are set aside so that no borrow crosses from one byte into the next.
void subtract(const std::uint8_t* a, const std::uint8_t* b, std::size_t length, std::uint8_t* out) {
  constexpr std::uint64_t HIGH = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const std::uint64_t x = load(a + i), y = load(b + i);
    const std::uint64_t difference = ((x | HIGH) - (y & ~HIGH)) ^ ((x ^ ~y) & HIGH);
    std::memcpy(out + i, &difference, sizeof difference);
  }
  for (; i < length; ++i) out[i] = static_cast<std::uint8_t>(a[i] - b[i]);
}

void writeSub(const std::uint8_t* row, std::size_t length, std::size_t bpp, std::uint8_t* out) {
  const std::size_t first = bpp < length ? bpp : length;
  std::memcpy(out, row, first);
  subtract(row + first, row, length - first, out + first);
}

}  // namespace

void filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, int bytesPerPixel,
               std::uint8_t* out) {
  const auto bpp = static_cast<std::size_t>(bytesPerPixel);
  // Flat areas and blank lines repeat the row above far more often than not.
  if (above && std::memcmp(row, above, length) == 0) {
    out[0] = UP;
    std::memset(out + 1, 0, length);
    return;
  }
  // Deflate packs zeros best, so each filter is judged by how many bytes it leaves that
  // are not zero: a cruder estimate than summing their sizes, but one that eight bytes at a
  // time can count. Without a row above, "up" is the row itself: the "none" filter.
  const std::size_t first = bpp < length ? bpp : length;
  const unsigned long subCost = nonZero(row, first) + differences(row + first, row, length - first);
  const unsigned long upCost = above ? differences(row, above, length) : nonZero(row, length);
  if (subCost < upCost) {
    out[0] = SUB;
    writeSub(row, length, bpp, out + 1);
  } else if (above) {
    out[0] = UP;
    subtract(row, above, length, out + 1);
  } else {
    out[0] = NONE;
    std::memcpy(out + 1, row, length);
  }
}

}  // namespace qh
