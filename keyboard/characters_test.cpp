#include "keyboard/characters.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

TEST(Characters, SplitsIntoExtendedGraphemeClusters) {
  const struct {
    std::u16string text;
    std::vector<std::u16string> characters;
  } cases[] = {
      {u"", {}},
      {u"ab", {u"a", u"b"}},
      {u"a\r\nb", {u"a", u"\r\n", u"b"}},
      {u"\n\r", {u"\n", u"\r"}},
      {u"e\u0301x", {u"e\u0301", u"x"}},
      {u"\U0001F469\u200D\U0001F469\u200D\U0001F467!", {u"\U0001F469\u200D\U0001F469\u200D\U0001F467", u"!"}},
      {u"\U0001F1E9\U0001F1EA\U0001F1FA\U0001F1F8", {u"\U0001F1E9\U0001F1EA", u"\U0001F1FA\U0001F1F8"}},  // flags
      {u"\U0001F600", {u"\U0001F600"}},
      {std::u16string(u"a\0b", 3), {u"a", std::u16string(1, u'\0'), u"b"}},
      {u"\t\t", {u"\t", u"\t"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.text));
    EXPECT_EQ(characters(c.text), c.characters);
  }
}

TEST(Characters, CanonicalFormJoinsEquivalentSpellings) {
  EXPECT_EQ(canonicalForm(u"e\u0301"), u"\u00E9");
  EXPECT_EQ(canonicalForm(u"\u00E9"), u"\u00E9");
  EXPECT_EQ(canonicalForm(u"\u212B"), u"\u00C5");  // the angstrom sign is an A with ring
  EXPECT_EQ(canonicalForm(u"q\u0301"), u"q\u0301");  // nothing to compose with
}

TEST(Characters, FullLowercaseMapping) {
  EXPECT_EQ(fullLowercase(u"A"), u"a");
  EXPECT_EQ(fullLowercase(u"\u00C9"), u"\u00E9");
  EXPECT_EQ(fullLowercase(u"\u0130"), u"i\u0307");  // one capital, two code points
  EXPECT_EQ(fullLowercase(u"\u03A3"), u"\u03C3");
  EXPECT_EQ(fullLowercase(u"1"), u"1");
}

TEST(Characters, Utf8RoundTripsWithNuls) {
  const std::string text("a\0\xC3\xA9\xF0\x9F\x98\x80", 8);
  EXPECT_EQ(toUtf16(text), std::u16string(u"a\0\u00E9\U0001F600", 5));
  EXPECT_EQ(toUtf8(toUtf16(text)), text);
}

}  // namespace
}  // namespace qh
