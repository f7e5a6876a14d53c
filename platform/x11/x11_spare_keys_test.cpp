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

TEST(X11SpareKeys, TheLowestSpareKeycodesAreTakenFirst) {
  const std::vector<SpareRun> spare = {{9, 1}, {20, 2}, {100, 5}};
  EXPECT_EQ(keycodesFor(spare, 4), (std::vector<KeyCode>{9, 20, 21, 100}));
  EXPECT_EQ(keycodesFor(spare, 1), (std::vector<KeyCode>{9}));
  EXPECT_EQ(keycodesFor(spare, 20).size(), 8u);  // no more than there are
  EXPECT_TRUE(keycodesFor(spare, 0).empty());
  // Keys an earlier batch used come last.
  EXPECT_EQ(keycodesFor(spare, 4, {9, 20, 21}), (std::vector<KeyCode>{100, 101, 102, 103}));
  EXPECT_EQ(keycodesFor(spare, 7, {9, 100}), (std::vector<KeyCode>{20, 21, 101, 102, 103, 104, 9}));
}

TEST(X11SpareKeys, CharactersGoTwoToAKeyTheSecondWithShift) {
  const std::vector<KeyCode> keys = {9, 20, 21};
  EXPECT_EQ(placeOnKeys(U"абвгд", keys, 2), (std::map<char32_t, KeyAtLevel>{{U'а', {9, false}},
                                                                           {U'б', {9, true}},
                                                                           {U'в', {20, false}},
                                                                           {U'г', {20, true}},
                                                                           {U'д', {21, false}}}));
  // One level (no Shift key to reach a second): one character to a key.
  EXPECT_EQ(placeOnKeys(U"абв", keys, 1),
            (std::map<char32_t, KeyAtLevel>{{U'а', {9, false}}, {U'б', {20, false}}, {U'в', {21, false}}}));
  // No more than the keys hold.
  EXPECT_EQ(placeOnKeys(U"абвгдеж", keys, 2).size(), 6u);
  EXPECT_EQ(placeOnKeys(U"абвгдеж", keys, 1).size(), 3u);
  EXPECT_TRUE(placeOnKeys(U"аб", {}, 2).empty());
  EXPECT_TRUE(placeOnKeys(U"", keys, 2).empty());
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
