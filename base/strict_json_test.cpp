#include "base/strict_json.h"

#include <gtest/gtest.h>

#include <limits>

namespace qh {
namespace {

using nlohmann::json;

TEST(StrictJson, WholeNumbersWithinRange) {
  const struct {
    const char* text;
    std::int64_t min, max;
    std::optional<std::int64_t> expected;
  } cases[] = {
      {"1456", 1, 1456, 1456},
      {"1457", 1, 1456, std::nullopt},
      {"1456.5", INT64_MIN, INT64_MAX, std::nullopt},
      {"1.0", 0, 10, 1},
      {"1e2", 0, 1000, 100},
      {"1e20", INT64_MIN, INT64_MAX, std::nullopt},
      {"-0", -5, 5, 0},
      {"9223372036854775807", INT64_MIN, INT64_MAX, INT64_MAX},
      {"9223372036854775808", INT64_MIN, INT64_MAX, std::nullopt},   // 2^63
      {"18446744073709551616", INT64_MIN, INT64_MAX, std::nullopt},  // 2^64
      {"3000000000", INT32_MIN, INT32_MAX, std::nullopt},
      {"4294967295", 0, UINT32_MAX, 4294967295LL},
      {"4294967296", 0, UINT32_MAX, std::nullopt},
      {"-1", 0, UINT32_MAX, std::nullopt},
      {"\"36\"", 0, 65535, std::nullopt},
      {"true", 0, 1, std::nullopt},
      {"null", 0, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(wholeNumber(json::parse(c.text), c.min, c.max), c.expected);
  }
}

TEST(StrictJson, ParseRefusesWhatIsNotOneValue) {
  const std::string deep(100000, '[');
  for (const std::string& text : {std::string(""), std::string("{} {}"), std::string("{\"a\":1,}"),
                                 std::string("\"\\ud800\""), std::string("\"\\udc00\\ud800\""),
                                 std::string("\"\xff\""), deep}) {
    EXPECT_FALSE(parseJson(text).has_value()) << text.substr(0, 20);
  }
  EXPECT_TRUE(parseJson(std::string(64, '[') + std::string(64, ']')).has_value());
  EXPECT_FALSE(parseJson(std::string(65, '[') + std::string(65, ']')).has_value());
  // Brackets inside strings do not count as nesting.
  EXPECT_TRUE(parseJson("{\"k\":\"" + std::string(500, '[') + "\\\"\"}").has_value());
}

TEST(StrictJson, VerdictsOnEdgeCases) {
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {R"({"a":1,"a":1})", false},            // a key given twice, even with one value
      {R"({"o":{"k":1,"k":2}})", false},      // also in a nested object
      {R"([{"k":1},{"k":2}])", true},         // one key in sibling objects is no repeat
      {R"({"k":{"k":1}})", true},             // nor in an object and its child
      {R"({"a":1,"b":{"c":2},"a":3})", false},  // the repeat after a closed child
      {"1e400", false},                       // beyond a double
      {"-1e400", false},
      {"1e-400", true},                       // underflows to zero: still a number
      {"-0", true},
      {"\xEF\xBB\xBF{}", true},              // byte-order mark at the very start
      {" \xEF\xBB\xBF{}", false},            // anywhere else it is a stray byte
      {"\xEF\xBB\xBF", false},
      {R"({"s":"a\u0000b"})", true},
      {"{\"s\":\"\xc3\x28\"}", false},      // invalid UTF-8 inside a string
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseJson(c.text).has_value(), c.accepted) << c.text;
  }
}

TEST(StrictJson, RequiredOptionalAndNull) {
  const auto doc = json::parse(R"({"s":"a\u0000b","n":1.5,"i":7,"b":true,"z":null,"arr":["x","y"],"o":{"k":1}})");
  StrictObject r(doc);
  EXPECT_EQ(r.requiredString("s"), std::string("a\0b", 3));  // an embedded NUL stays
  EXPECT_EQ(r.requiredNumber("n"), 1.5);
  EXPECT_EQ(r.requiredInteger("i", 0, 10), 7);
  EXPECT_EQ(r.requiredBool("b"), true);
  EXPECT_EQ(r.optionalString("z"), std::nullopt);  // null reads as absent
  EXPECT_EQ(r.optionalBool("missing"), std::nullopt);
  EXPECT_EQ(r.optionalStringArray("arr"), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(r.requiredObject("o").ok());
  EXPECT_TRUE(r.ok());

  const struct {
    const char* what;
    bool (*read)(StrictObject&);
  } breaches[] = {
      {"required null", [](StrictObject& o) { o.requiredString("z"); return o.ok(); }},
      {"required missing", [](StrictObject& o) { o.requiredNumber("missing"); return o.ok(); }},
      {"string as number", [](StrictObject& o) { o.optionalNumber("s"); return o.ok(); }},
      {"number as bool", [](StrictObject& o) { o.optionalBool("i"); return o.ok(); }},
      {"fraction as integer", [](StrictObject& o) { o.optionalInteger("n", 0, 10); return o.ok(); }},
      {"integer out of range", [](StrictObject& o) { o.requiredInteger("i", 0, 5); return o.ok(); }},
      {"string as array", [](StrictObject& o) { o.optionalStringArray("s"); return o.ok(); }},
      {"number as object", [](StrictObject& o) { o.requiredObject("i"); return o.ok(); }},
  };
  for (const auto& breach : breaches) {
    StrictObject fresh(doc);
    EXPECT_FALSE(breach.read(fresh)) << breach.what;
  }
  EXPECT_FALSE(StrictObject(json::array()).ok());
}

}  // namespace
}  // namespace qh
