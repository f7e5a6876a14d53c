// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "platform/x11/x11_spare_keys.h"

namespace qh::platform::x11 {
namespace {

TEST(X11SpareKeys, SpareKeycodesAreThoseWithoutAnySymbol) {
  // Keycodes 8…15, two keysyms each: 9 and 12…14 are empty; 15 has a symbol only in its
  // second place, so it is no spare.
  const KeySym keysyms[] = {'a', 'A', NoSymbol, NoSymbol, 'b', NoSymbol, 'c', 'C',
                            NoSymbol, NoSymbol, NoSymbol, NoSymbol, NoSymbol, NoSymbol, NoSymbol, 'd'};
  EXPECT_EQ(spareRuns(keysyms, 8, 8, 2), (std::vector<SpareRun>{{9, 1}, {12, 3}}));
  EXPECT_TRUE(spareRuns(keysyms, 8, 1, 2).empty());
}

TEST(X11SpareKeys, TheLongestRunsHoldTheCharactersInTheFewestChanges) {
  const std::vector<SpareRun> spare = {{9, 1}, {20, 2}, {100, 5}, {200, 2}};
  EXPECT_EQ(runsFor(spare, 4), (std::vector<SpareRun>{{100, 4}}));
  EXPECT_EQ(runsFor(spare, 5), (std::vector<SpareRun>{{100, 5}}));
  // Runs of equal length are taken in keycode order.
  EXPECT_EQ(runsFor(spare, 7), (std::vector<SpareRun>{{100, 5}, {20, 2}}));
  EXPECT_EQ(runsFor(spare, 10), (std::vector<SpareRun>{{100, 5}, {20, 2}, {200, 2}, {9, 1}}));
  // More than there is: everything, and the caller knows from the capacity.
  EXPECT_EQ(runsFor(spare, 11).size(), 4u);
  EXPECT_TRUE(runsFor(spare, 0).empty());
}

struct BatchCase {
  std::u32string text;
  std::size_t capacity;
  std::vector<std::u32string> batches;
};

class X11SpareKeyBatches : public testing::TestWithParam<BatchCase> {};

TEST_P(X11SpareKeyBatches, SplitInTypingOrder) {
  EXPECT_EQ(batchesInTypingOrder(GetParam().text, GetParam().capacity), GetParam().batches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, X11SpareKeyBatches,
    testing::Values(BatchCase{U"привет мир", 19, {U"привет м"}},  // "и" and "р" again need no new key
                    // Each batch runs as far as its keys reach; what comes after needs the next one.
                    BatchCase{U"абвгабв", 3, {U"абв", U"габ", U"в"}},
                    BatchCase{U"", 5, {}}, BatchCase{U"abc", 0, {}}, BatchCase{U"aaaa", 1, {U"a"}},
                    BatchCase{U"abab", 1, {U"a", U"b", U"a", U"b"}}));

}  // namespace
}  // namespace qh::platform::x11
