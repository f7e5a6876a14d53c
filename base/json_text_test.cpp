#include "base/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qh {
namespace {

using nlohmann::json;

TEST(JsonText, CompactWithEscapedSlashes) {
  const struct {
    json value;
    std::string text;
  } cases[] = {
      {{{"path", "a/b"}}, R"({"path":"a\/b"})"},
      {{{"k", "Grüße ✓ 🙂"}}, "{\"k\":\"Grüße ✓ 🙂\"}"},
      {{{"c", "q\"b\\n\n\t\x01"}}, R"({"c":"q\"b\\n\n\t\u0001"})"},
      {{{"a", json::array({1, -2, 3.5, true, nullptr})}}, R"({"a":[1,-2,3.5,true,null]})"},
      {{{"big", 4294967295u}, {"neg", -9223372036854775807LL}}, R"({"big":4294967295,"neg":-9223372036854775807})"},
      {{{"x", 10.0}, {"y", 0.1}, {"z", 1e21}}, R"({"x":10,"y":0.1,"z":1e+21})"},
      {{{"nested", {{"a/b", {{"c", "d"}}}}}}, R"({"nested":{"a\/b":{"c":"d"}}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jsonText(c.value).value_or("<none>"), c.text);
    // The host parses the line back to the same value.
    EXPECT_EQ(json::parse(*jsonText(c.value)), c.value);
  }
}

// The text one character at a time, as the host would expect it: the reference for long
// strings, whose runs of plain characters are copied in bulk.
std::string escapedOneByOne(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '/') {
      out += "\\/";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

TEST(JsonText, LongStringsLikeAnImagesBase64) {
  std::string base64, mixed;
  static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  unsigned seed = 12345;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 1103515245u + 12345u;
    base64 += ALPHABET[seed >> 16 & 63];
    mixed += " a/\\\"zq~"[seed >> 16 & 7];  // runs broken often, at the start and the end too
  }
  base64 += "==";
  for (const std::string& s : {base64, mixed, std::string("/"), std::string("//x//")}) {
    const json value = {{"imageBase64", s}, {"after", "a/b"}};
    const auto text = jsonText(value);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "{\"after\":\"a\\/b\",\"imageBase64\":" + escapedOneByOne(s) + "}");
    EXPECT_EQ(json::parse(*text), value);
  }
}

TEST(JsonText, ValuesWithoutFaithfulTextGiveNothing) {
  const json cases[] = {
      {{"bad", "\xff"}},
      {{"overlong", "\xc0\xaf"}},
      {{"surrogate", "\xed\xa0\x80"}},
      {{"truncated", "\xe2\x82"}},
      {{"past max", "\xf4\x90\x80\x80"}},
      {{"\xfe", "bad key"}},
      {{"nan", std::nan("")}},
      {{"inf", std::numeric_limits<double>::infinity()}},
      {{"deep", {{"in", json::array({"ok", "\x80"})}}}},
      json::binary({1, 2}),
  };
  for (const auto& value : cases) EXPECT_FALSE(jsonText(value).has_value());
}

TEST(JsonText, Utf8Validation) {
  EXPECT_TRUE(isValidUtf8(""));
  EXPECT_TRUE(isValidUtf8("plain ascii"));
  EXPECT_TRUE(isValidUtf8("\xf0\x9f\x99\x82"));  // U+1F642
  EXPECT_TRUE(isValidUtf8(std::string("nul\0inside", 10)));
  EXPECT_FALSE(isValidUtf8("\xf0\x9f\x99"));
  EXPECT_FALSE(isValidUtf8("\xe0\x80\x80"));
}

}  // namespace
}  // namespace qh
