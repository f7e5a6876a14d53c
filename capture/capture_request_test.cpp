#include "capture/capture_request.h"

#include <gtest/gtest.h>

#include <string>

namespace qh {
namespace {

std::string request(const std::string& display, const std::string& rest) {
  return R"({"display":)" + display + R"(,"bundleId":"com.example.notes",)" + rest + "}";
}

const std::string DISPLAY = R"({"x":0,"y":0,"width":1512,"height":982})";

TEST(CaptureRequest, DecodesEveryField) {
  const auto capture = decodeCapture(request(R"({"x":-1512.5,"y":-20,"width":1512,"height":982})",
                                             R"("maxEdge":1456,"background":true,"extra":[1])"));
  ASSERT_TRUE(capture);
  EXPECT_EQ(capture->display, (Rect{-1512.5, -20, 1512, 982}));
  EXPECT_EQ(capture->bundleId, "com.example.notes");
  EXPECT_EQ(capture->maxEdge, 1456);
  EXPECT_TRUE(capture->background);
  EXPECT_TRUE(acceptableCapture(*capture));
}

TEST(CaptureRequest, BackgroundIsOptional) {
  for (const char* rest : {R"("maxEdge":1)", R"("maxEdge":1,"background":null)", R"("maxEdge":1,"background":false)"}) {
    const auto capture = decodeCapture(request(DISPLAY, rest));
    ASSERT_TRUE(capture) << rest;
    EXPECT_FALSE(capture->background);
  }
}

TEST(CaptureRequest, RefusesWhatDoesNotDecode) {
  const std::string cases[] = {
      "",
      "[]",
      request(DISPLAY, R"("maxEdge":1456.5)"),
      request(DISPLAY, R"("maxEdge":1e20)"),
      request(DISPLAY, R"("maxEdge":"100")"),
      request(DISPLAY, R"("maxEdge":true)"),
      request(DISPLAY, R"("maxEdge":null)"),
      request(DISPLAY, R"("maxEdge":100,"background":"yes")"),
      request(R"({"x":0,"y":0,"width":"10","height":10})", R"("maxEdge":100)"),
      request(R"({"x":0,"y":0,"width":10})", R"("maxEdge":100)"),
      request("[0,0,10,10]", R"("maxEdge":100)"),
      R"({"display":{"x":0,"y":0,"width":10,"height":10},"bundleId":7,"maxEdge":100})",
      R"({"display":{"x":0,"y":0,"width":10,"height":10},"maxEdge":100})",
  };
  for (const auto& text : cases) EXPECT_FALSE(decodeCapture(text)) << text;
}

TEST(CaptureRequest, Checks) {
  struct Case {
    std::string display, rest;
    bool acceptable;
  };
  const Case cases[] = {
      {DISPLAY, R"("maxEdge":1)", true},
      {DISPLAY, R"("maxEdge":1456)", true},
      {DISPLAY, R"("maxEdge":1456.0)", true},
      {DISPLAY, R"("maxEdge":0)", false},
      {DISPLAY, R"("maxEdge":-5)", false},
      {DISPLAY, R"("maxEdge":1457)", false},
      {R"({"x":0,"y":0,"width":0,"height":10})", R"("maxEdge":100)", false},
      {R"({"x":0,"y":0,"width":10,"height":-1})", R"("maxEdge":100)", false},
      {R"({"x":-3000,"y":-200,"width":10,"height":10})", R"("maxEdge":100)", true},
  };
  for (const auto& c : cases) {
    const auto capture = decodeCapture(request(c.display, c.rest));
    ASSERT_TRUE(capture) << c.rest;
    EXPECT_EQ(acceptableCapture(*capture), c.acceptable) << c.display << c.rest;
  }
  auto empty = decodeCapture(R"({"display":{"x":0,"y":0,"width":10,"height":10},"bundleId":"","maxEdge":100})");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(acceptableCapture(*empty));
}

// The parser gives 1e400 as infinity rather than refusing it; either way the request
// must not pass.
TEST(CaptureRequest, NumberBeyondDoubleRangeNeverPasses) {
  for (const char* display : {R"({"x":1e400,"y":0,"width":10,"height":10})",
                              R"({"x":0,"y":0,"width":10,"height":-1e400})"}) {
    const auto capture = decodeCapture(request(display, R"("maxEdge":100)"));
    EXPECT_FALSE(capture && acceptableCapture(*capture)) << display;
  }
}

}  // namespace
}  // namespace qh
