// "--computer-point" end to end: the app under a screen point, and the two failures,
// which carry no "code".
#include <gtest/gtest.h>

#include "tests/harness.h"

namespace qh::test {
namespace {

const json INVALID = {{"ok", false}, {"message", "Invalid pointer position."}};
const json NO_APP = {{"ok", false},
                     {"message", "macOS could not identify the app at that point. Take a fresh screenshot and retry."}};

json pointDesktop() {
  auto desktop = defaultDesktop();
  desktop["apps"].push_back({{"pid", 950}});  // a process without a bundle identifier
  desktop["apps"].push_back({{"pid", 700}, {"bundleId", "com.example.left"}});
  desktop["windows"].push_back({{"id", 9}, {"pid", 950}, {"bounds", {{"x", 600}, {"y", 0}, {"width", 200}, {"height", 100}}}});
  desktop["windows"].push_back(
      {{"id", 70}, {"pid", 700}, {"bounds", {{"x", -1200}, {"y", -300}, {"width", 800}, {"height", 600}}}});
  return desktop;
}

json point(const json& desktop, const std::string& input) {
  Sandbox box;
  const auto result = run({.args = {"--computer-point"}, .input = input, .desktopFile = box.writeDesktop(desktop)});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.lines.size(), 1u);
  return result.lines.empty() ? json() : result.lines[0];
}

TEST(ComputerPoint, Answers) {
  struct Case {
    std::string input;
    json expected;
  };
  const json notes = {{"ok", true}, {"bundleId", "com.example.notes"}};
  const Case cases[] = {
      {R"({"x":100,"y":200})", notes},
      {R"({"x":30.5,"y":410.25,"extra":"ignored"})", notes},  // on the window's button
      {R"({"x":-1000,"y":-100})", {{"ok", true}, {"bundleId", "com.example.left"}}},  // a display left of the main one
      {R"({"x":2000,"y":2000})", NO_APP},  // over nothing
      {R"({"x":700,"y":50})", NO_APP},     // a process without a bundle identifier
      {R"({"x":100})", INVALID},
      {R"({"x":"100","y":200})", INVALID},
      {R"({"x":100,"y":null})", INVALID},
      {R"({"x":true,"y":200})", INVALID},
      {R"({"x":1e39,"y":200})", INVALID},  // beyond the range of a 32-bit float
      {R"({"x":100,"y":-1e39})", INVALID},
      {R"({"x":100,"y":1e400})", INVALID},
      {"", INVALID},
      {"[100,200]", INVALID},
  };
  for (const auto& c : cases) EXPECT_EQ(point(pointDesktop(), c.input), c.expected) << c.input;
}

// Sized so that a hit test quadratic in the elements would run for many minutes.
TEST(ComputerPoint, LargeAccessibilityTreesAnswer) {
  const json notes = {{"ok", true}, {"bundleId", "com.example.notes"}};
  EXPECT_EQ(point(crowdedDesktop(50000, false), R"({"x":100,"y":200})"), notes);
  EXPECT_EQ(point(crowdedDesktop(20000, true), R"({"x":100,"y":200})"), notes);
}

TEST(ComputerPoint, WithoutAccessibilityNoAppIsFound) {
  auto desktop = pointDesktop();
  desktop["system"]["accessibilityTrusted"] = false;
  EXPECT_EQ(point(desktop, R"({"x":100,"y":200})"), NO_APP);
}

}  // namespace
}  // namespace qh::test
