#pragma once
// A Gaussian blur of an 8-bit alpha mask, in place: the soft edge of a drop shadow.
#include <cstdint>

namespace qh {

// Blurs the `width` × `height` alpha values at `data` (rows `stride` bytes apart) with a
// Gaussian of standard deviation `sigma` pixels, horizontally then vertically. Outside the
// mask counts as transparent, so alpha spreads out of a shape and fades at the borders.
// A `sigma` of 0 or less leaves the mask as it is.
void blurAlpha(std::uint8_t* data, int width, int height, int stride, double sigma);

}  // namespace qh
