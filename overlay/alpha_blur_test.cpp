#include "overlay/alpha_blur.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace qh {
namespace {

constexpr int SIDE = 21, STRIDE = 24;  // rows padded past their width, as image rows may be

std::vector<std::uint8_t> dotInTheMiddle() {
  std::vector<std::uint8_t> mask(SIDE * STRIDE, 0);
  mask[10 * STRIDE + 10] = 255;
  return mask;
}

int at(const std::vector<std::uint8_t>& mask, int x, int y) { return mask[y * STRIDE + x]; }

TEST(AlphaBlur, SpreadsADotSymmetricallyAndKeepsItsWeight) {
  auto mask = dotInTheMiddle();
  blurAlpha(mask.data(), SIDE, SIDE, STRIDE, 1.0);
  EXPECT_LT(at(mask, 10, 10), 255);
  EXPECT_GT(at(mask, 10, 10), at(mask, 11, 10));
  EXPECT_GT(at(mask, 11, 10), at(mask, 12, 10));
  EXPECT_EQ(at(mask, 9, 10), at(mask, 11, 10));
  EXPECT_EQ(at(mask, 10, 9), at(mask, 10, 11));
  EXPECT_EQ(at(mask, 10, 6), 0);  // beyond three sigma nothing arrives
  int total = 0;
  for (int y = 0; y < SIDE; ++y)
    for (int x = 0; x < SIDE; ++x) total += at(mask, x, y);
  EXPECT_NEAR(total, 255, 12);  // rounding each value loses or gains a little
  for (int y = 0; y < SIDE; ++y)
    for (int x = SIDE; x < STRIDE; ++x) EXPECT_EQ(at(mask, x, y), 0) << "padding is left alone";
}

TEST(AlphaBlur, ZeroSigmaAndSolidMasksStayAsTheyAre) {
  auto mask = dotInTheMiddle();
  blurAlpha(mask.data(), SIDE, SIDE, STRIDE, 0.0);
  EXPECT_EQ(mask, dotInTheMiddle());
  std::vector<std::uint8_t> solid(SIDE * STRIDE, 255);
  blurAlpha(solid.data(), SIDE, SIDE, STRIDE, 1.0);
  EXPECT_EQ(at(solid, 10, 10), 255);  // far from the borders a solid area stays solid
  EXPECT_LT(at(solid, 0, 0), 255);    // outside counts as transparent
}

}  // namespace
}  // namespace qh
