#include "capture/capture_candidates.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

using platform::ShareableApplication;
using platform::ShareableWindow;

TEST(CaptureCandidates, KeepsOnlyTheAppsOrdinaryVisibleWindowsOnTheDisplay) {
  const Rect display{0, 0, 1512, 982};
  const ShareableApplication notes{501, "com.example.notes"};
  const Rect frame{10, 40, 230, 408};
  const std::vector<ShareableWindow> windows = {
      {1, notes, 0, true, frame},                                       // kept
      {2, std::nullopt, 0, true, frame},                                // no owning app
      {3, ShareableApplication{502, "com.example.notes"}, 0, true, frame},  // another instance
      {4, ShareableApplication{501, "com.example.other"}, 0, true, frame},  // another bundle
      {5, ShareableApplication{501, std::nullopt}, 0, true, frame},     // no bundle identifier
      {6, notes, 3, true, frame},                                       // floating level
      {7, notes, -1, true, frame},
      {8, notes, 0, false, frame},                                      // off screen
      {9, notes, 0, true, Rect{10, 40, 0, 408}},                        // no width
      {10, notes, 0, true, Rect{10, 40, 230, -5}},                      // no height
      {11, notes, 0, true, Rect{1512, 0, 300, 300}},                    // only touches the display
      {12, notes, 0, true, Rect{-200, -100, 201, 101}},                 // overlaps one corner pixel
      {13, notes, 0, true, frame},                                      // kept, in order
  };
  std::vector<std::uint32_t> kept;
  for (const auto& window : captureCandidates(windows, 501, "com.example.notes", display)) kept.push_back(window.windowId);
  EXPECT_EQ(kept, (std::vector<std::uint32_t>{1, 12, 13}));
}

}  // namespace
}  // namespace qh
