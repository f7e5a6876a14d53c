#include "overlay/overlay_update.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

enum class Verdict { malformed, refused, hide, position };

Verdict judge(std::string_view line) {
  const auto update = decodePointerOverlayUpdate(line);
  if (!update) return Verdict::malformed;
  if (!isAcceptable(*update)) return Verdict::refused;
  return update->point() ? Verdict::position : Verdict::hide;
}

TEST(OverlayUpdate, DecodesAndJudgesLines) {
  struct Case {
    std::string_view line;
    Verdict verdict;
  };
  const Case cases[] = {
      {R"({"type":"pointer_position","x":500,"y":300})", Verdict::position},
      {R"({"type":"pointer_position","x":100000,"y":-100000})", Verdict::position},
      {R"({"type":"pointer_position","x":-100000,"y":100000,"extra":[1]})", Verdict::position},
      {R"({"type":"pointer_position","x":1.5e2,"y":-0.25})", Verdict::position},
      {R"({"type":"pointer_position","x":100000.5,"y":0})", Verdict::refused},
      {R"({"type":"pointer_position","x":0,"y":-100000.0001})", Verdict::refused},
      {R"({"type":"pointer_position","x":1e400,"y":0})", Verdict::malformed},  // no finite value
      {R"({"type":"pointer_position","x":5})", Verdict::refused},
      {R"({"type":"pointer_position","x":5,"y":null})", Verdict::refused},
      {R"({"type":"pointer_position"})", Verdict::refused},
      {R"({"type":"pointer_hide"})", Verdict::hide},
      {R"({"type":"pointer_hide","x":1,"y":2})", Verdict::hide},
      {R"({"type":"pointer_hide","x":1e9,"y":null})", Verdict::hide},
      {R"({"type":"pointer_move","x":1,"y":2})", Verdict::refused},
      {R"({"type":"Pointer_hide"})", Verdict::refused},
      {"{\"type\":\"pointer_hide\\u0000\"}", Verdict::refused},  // compared as a whole string
      {R"({"type":"pointer_position","x":"5","y":6})", Verdict::malformed},
      {R"({"type":"pointer_hide","x":true})", Verdict::malformed},
      {R"({"type":7})", Verdict::malformed},
      {R"({"type":null})", Verdict::malformed},
      {R"({"x":1,"y":2})", Verdict::malformed},
      {R"(["pointer_hide"])", Verdict::malformed},
      {R"("pointer_hide")", Verdict::malformed},
      {"", Verdict::malformed},
      {" ", Verdict::malformed},
      {R"({"type":"pointer_hide"} {})", Verdict::malformed},
      {R"({"type":"pointer_hide")", Verdict::malformed},
      {"{\"type\":\"pointer_hide\xff\"}", Verdict::malformed},
  };
  for (const auto& c : cases) EXPECT_EQ(judge(c.line), c.verdict) << c.line;
}

TEST(OverlayUpdate, PointCarriesTheCoordinates) {
  const auto update = decodePointerOverlayUpdate(R"({"y":-2.5,"type":"pointer_position","x":7})");
  ASSERT_TRUE(update);
  EXPECT_EQ(update->point(), (Point{7, -2.5}));
  const PointerOverlayUpdate hide{POINTER_HIDE, 1.0, 2.0};
  EXPECT_FALSE(hide.point());
}

}  // namespace
}  // namespace qh
