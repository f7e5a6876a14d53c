#include "point/point_request.h"

#include <gtest/gtest.h>

#include <string>

namespace qh {
namespace {

TEST(PointRequest, DecodesFiniteFloatsOnly) {
  const struct {
    std::string text;
    std::optional<ScreenPoint> expected;
  } cases[] = {
      {R"({"x":100,"y":200})", ScreenPoint{100, 200}},
      {R"({"y":-0.5,"x":-20,"other":[null]})", ScreenPoint{-20, -0.5f}},  // negative is fine
      {R"({"x":3.4028234663852886e38,"y":0})", ScreenPoint{3.4028234663852886e38f, 0}},  // the largest float
      {R"({"x":1e39,"y":0})", std::nullopt},   // past the float range
      {R"({"x":1e400,"y":0})", std::nullopt},  // past even a double
      {R"({"x":1})", std::nullopt},
      {R"({"x":"1","y":2})", std::nullopt},
      {R"({"x":null,"y":2})", std::nullopt},
      {R"({"x":1,"y":2,"x":3})", std::nullopt},  // a repeated key
      {"", std::nullopt},
      {"[1,2]", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeScreenPoint(c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace qh
