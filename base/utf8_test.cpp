#include "base/utf8.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

TEST(Utf8, ConvertsEveryPlaneToUtf16) {
  EXPECT_EQ(utf16FromUtf8(""), u"");
  EXPECT_EQ(utf16FromUtf8("a\x7f"), u"a\x7f");
  EXPECT_EQ(utf16FromUtf8("é ß"), u"é ß");
  EXPECT_EQ(utf16FromUtf8("€ ж ﻿"), u"€ ж \uFEFF");
  EXPECT_EQ(utf16FromUtf8("😀\xf4\x8f\xbf\xbf"), u"😀\U0010FFFF");
}

// One U+FFFD for each ill-formed part: the longest start of a well-formed sequence, or a
// byte that starts none.
TEST(Utf8, EachIllFormedPartBecomesOneReplacement) {
  const struct {
    const char* what;
    std::string_view bytes;
    std::u16string_view expected;
  } cases[] = {
      {"a continuation byte alone", "a\x80z", u"a\uFFFDz"},
      {"a sequence cut short", "\xe2\x82z", u"\uFFFDz"},
      {"a sequence cut short at the end", "x\xf0\x9f\x98", u"x\uFFFD"},
      {"an overlong form", "\xc0\xaf", u"\uFFFD\uFFFD"},
      {"an overlong three-byte form", "\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},
      {"a surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a byte never used", "\xff!", u"\uFFFD!"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16FromUtf8(c.bytes), c.expected) << c.what;
}

TEST(Utf8, SequenceLengthIsZeroWhereNoneIsWellFormed) {
  EXPECT_EQ(utf8SequenceLength("a", 0), 1u);
  EXPECT_EQ(utf8SequenceLength("😀", 0), 4u);
  EXPECT_EQ(utf8SequenceLength("\xe2\x82", 0), 0u);
  EXPECT_EQ(utf8SequenceLength("\xed\xa0\x80", 0), 0u);
}

TEST(Utf16, CodePointsJoinSurrogatePairsAndReplaceLoneOnes) {
  struct Case {
    std::u16string text;
    std::u32string points;
  };
  const Case cases[] = {
      {u"", U""},
      {u"aé€", U"aé€"},
      {u"😀", U"😀"},                      // a pair: one code point
      {u"e\u0301", U"e\u0301"},             // a combining mark stays a code point of its own
      {std::u16string(1, 0xd83d) + u"x", U"\ufffdx"},  // high surrogate without its low half
      {u"x" + std::u16string(1, 0xde00), U"x\ufffd"},  // low surrogate on its own
  };
  for (const auto& c : cases) EXPECT_EQ(codePoints(c.text), c.points);
}

}  // namespace
}  // namespace qh
