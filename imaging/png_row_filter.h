#pragma once
// The PNG row filters that suit pictures of interfaces, and a cheap choice between them.
#include <cstddef>
#include <cstdint>

namespace qh {

// Writes one filtered PNG row to `out`: the filter type byte, then `length` bytes. `above`
// is the unfiltered row above, or null for the first row. A row equal to the one above
// becomes "up" (all zeros); any other row takes whichever of "sub" and "up" leaves the
// smaller values, the usual estimate of what deflate packs best.
void filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, int bytesPerPixel,
               std::uint8_t* out);

}  // namespace qh
