#include "capture/window_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qh {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
  const char* name;
  std::vector<Rect> frames;
  std::optional<Rect> focused;
  std::optional<std::size_t> expected;
};

TEST(CaptureWindowIndex, Cases) {
  const Rect strip{10, 10, 66, 20}, main{10, 40, 230, 408}, dialog{40, 60, 120, 90};
  const Case cases[] = {
      {"focused main window", {strip, main}, main, 1},
      {"focused small dialog over a larger window", {strip, main, dialog}, dialog, 2},
      {"no focus: the largest", {strip, main}, std::nullopt, 1},
      {"nothing to choose from", {}, std::nullopt, std::nullopt},
      {"nothing to choose from, with focus", {}, main, std::nullopt},
      {"a single window without focus", {strip}, std::nullopt, 0},
      {"exactly 2.0 off in every value matches", {main, dialog}, Rect{42, 58, 122, 88}, 1},
      {"2.5 off in x: largest instead", {main, dialog}, Rect{42.5, 60, 120, 90}, 0},
      {"2.5 off in y: largest instead", {main, dialog}, Rect{40, 62.5, 120, 90}, 0},
      {"2.5 off in width: largest instead", {main, dialog}, Rect{40, 60, 117.5, 90}, 0},
      {"2.5 off in height: largest instead", {main, dialog}, Rect{40, 60, 120, 92.5}, 0},
      {"focus matching nothing: largest", {strip, main}, Rect{500, 500, 100, 100}, 1},
      {"equal largest areas keep the first", {strip, Rect{0, 0, 100, 50}, Rect{200, 0, 50, 100}}, std::nullopt, 1},
      {"the first of two matches", {dialog, Rect{41, 61, 120, 90}}, dialog, 0},
      {"a NaN focus never matches", {strip, main}, Rect{NaN, 40, 230, 408}, 1},
      {"a NaN candidate never matches nor wins", {strip, Rect{10, 40, NaN, 408}}, Rect{10, 40, 230, 408}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(captureWindowIndex(c.frames, c.focused), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace qh
