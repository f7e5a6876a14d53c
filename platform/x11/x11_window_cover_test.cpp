// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "platform/x11/x11_window_cover.h"

namespace qh::platform::x11 {
namespace {

TEST(X11WindowCover, OnlyAWindowWhollyOnScreenWithNothingOverItIsReadFromTheScreen) {
  const Rect screen{0, 0, 1600, 1000};
  const Rect window{100, 100, 400, 300};
  struct Case {
    const char* what;
    Rect window;
    std::vector<Rect> above;
    bool shows;
  };
  const Case cases[] = {
      {"nothing above", window, {}, true},
      {"windows above elsewhere", window, {{600, 100, 200, 200}, {0, 0, 100, 100}}, true},
      {"touching edges only", window, {{500, 100, 50, 50}, {100, 400, 50, 50}}, true},
      {"one pixel of overlap", window, {{499, 399, 10, 10}}, false},
      {"a tooltip inside", window, {{600, 100, 5, 5}, {200, 200, 20, 10}}, false},
      {"a window over all of it", window, {{0, 0, 1600, 1000}}, false},
      {"past the right edge", {1400, 100, 400, 300}, {}, false},
      {"above the top edge", {100, -20, 400, 300}, {}, false},
      {"filling the screen", screen, {}, true},
      {"an empty window above", window, {{200, 200, 0, 0}}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(showsOnScreen(c.window, c.above, screen), c.shows) << c.what;
}

}  // namespace
}  // namespace qh::platform::x11
