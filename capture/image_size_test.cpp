#include "capture/image_size.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

TEST(CaptureImageSize, Cases) {
  struct Case {
    Rect frame;
    std::int64_t maxEdge;
    PixelSize expected;
  };
  const Case cases[] = {
      {{0, 0, 230, 408}, 204, {115, 204}},
      {{0, 0, 1000, 333}, 500, {500, 167}},     // 166.5 rounds away from zero
      {{0, 0, 230.4, 408.6}, 1456, {230, 409}},  // never enlarged
      {{0, 0, 3000, 1}, 100, {100, 1}},          // 0.033 becomes 1
      {{0, 0, 500, 500}, 250, {250, 250}},
      {{0, 0, 2912, 1638}, 1456, {1456, 819}},
      {{0, 0, 0.2, 0.3}, 1456, {1, 1}},
      {{-500, -20, 408, 230}, 204, {204, 115}},  // the position plays no part
      {{0, 0, 1e300, 10}, 1456, {1456, 1}},
      {{0, 0, 100, 100}, 1, {1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(captureImageSize(c.frame, c.maxEdge), c.expected) << c.frame.width << "x" << c.frame.height;
  }
}

}  // namespace
}  // namespace qh
