#include "pointer/pointer_request.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "pointer/pointer_validation.h"

namespace qh {
namespace {

using nlohmann::json;

json validRequest() {
  return {{"type", "click"},
          {"targetBundleId", "com.example.notes"},
          {"targetPid", 501},
          {"windowId", 42},
          {"windowBounds", {{"x", 100}, {"y", 100}, {"width", 200}, {"height", 50}}},
          {"x", 150},
          {"y", 120}};
}

std::optional<PointerInput> decodeWith(const char* key, json value) {
  auto request = validRequest();
  request[key] = std::move(value);
  return decodePointerInput(request.dump());
}

std::optional<PointerInput> decodeWithout(const char* key) {
  auto request = validRequest();
  request.erase(key);
  return decodePointerInput(request.dump());
}

TEST(PointerInputDecoding, ReadsEveryField) {
  auto request = validRequest();
  request.update({{"x2", 160.5}, {"y2", 130}, {"button", "right"}, {"double", true}, {"dx", -3}, {"dy", 100},
                  {"background", true}, {"unknown", [] { return json::array({1}); }()}});
  const auto input = decodePointerInput(request.dump());
  ASSERT_TRUE(input);
  EXPECT_EQ(input->type, "click");
  EXPECT_EQ(input->targetBundleId, "com.example.notes");
  EXPECT_EQ(input->targetPid, 501);
  EXPECT_EQ(input->windowId, 42u);
  EXPECT_EQ(input->windowBounds.rect(), (Rect{100, 100, 200, 50}));
  EXPECT_EQ(input->point(), (Point{150, 120}));
  EXPECT_EQ(input->endPoint(), (Point{160.5, 130}));
  EXPECT_TRUE(input->rightButton());
  EXPECT_TRUE(input->doubleClick);
  EXPECT_EQ(input->dx, -3);
  EXPECT_EQ(input->dy, 100);
  EXPECT_TRUE(input->background);
}

TEST(PointerInputDecoding, NullOptionalsAreAbsent) {
  auto request = validRequest();
  for (const char* key : {"x2", "y2", "button", "double", "dx", "dy", "background"}) request[key] = nullptr;
  const auto input = decodePointerInput(request.dump());
  ASSERT_TRUE(input);
  EXPECT_FALSE(input->x2 || input->y2 || input->button || input->dx || input->dy);
  EXPECT_FALSE(input->doubleClick);
  EXPECT_FALSE(input->background);
  EXPECT_EQ(input->endPoint(), input->point());
}

TEST(PointerInputDecoding, EndPointCoordinatesDefaultOnTheirOwn) {
  EXPECT_EQ(decodeWith("x2", 170)->endPoint(), (Point{170, 120}));
  EXPECT_EQ(decodeWith("y2", 140)->endPoint(), (Point{150, 140}));
}

TEST(PointerInputDecoding, OnlyTrueCountsForTheBooleans) {
  EXPECT_FALSE(decodeWith("background", false)->background);
  EXPECT_FALSE(decodeWith("double", false)->doubleClick);
  EXPECT_FALSE(decodeWith("button", "Right")->rightButton());
}

TEST(PointerInputDecoding, RefusesWrongTypesAndRanges) {
  const std::vector<std::pair<const char*, json>> cases = {
      {"type", 1},
      {"targetBundleId", nullptr},
      {"targetPid", 3000000000LL},
      {"targetPid", 1.5},
      {"targetPid", "501"},
      {"windowId", 4294967296LL},
      {"windowId", -1},
      {"windowId", true},
      {"windowBounds", json::array({100, 100, 200, 50})},
      {"windowBounds", {{"x", 100}, {"y", 100}, {"width", 200}}},
      {"windowBounds", {{"x", 100}, {"y", 100}, {"width", "200"}, {"height", 50}}},
      {"x", "150"},
      {"y", nullptr},
      {"x2", "1"},
      {"button", 1},
      {"double", 1},
      {"dx", 1.5},
      {"dy", 2147483648LL},
      {"background", "true"},
  };
  for (const auto& [key, value] : cases) EXPECT_FALSE(decodeWith(key, value)) << key << " = " << value;
}

TEST(PointerInputDecoding, RefusesMissingRequiredKeysAndNonObjects) {
  for (const char* key : {"type", "targetBundleId", "targetPid", "windowId", "windowBounds", "x", "y"})
    EXPECT_FALSE(decodeWithout(key)) << key;
  for (const char* text : {"", "[]", "null", "{", "{\"type\":\"click\"} {}"})
    EXPECT_FALSE(decodePointerInput(text)) << text;
}

TEST(PointerInputDecoding, WholeNumbersWrittenAsFloatsAreAccepted) {
  EXPECT_EQ(decodeWith("targetPid", 501.0)->targetPid, 501);
  EXPECT_EQ(decodeWith("windowId", 4294967295LL)->windowId, 4294967295u);
}

std::optional<PointerFailure> problemWith(json changes) {
  auto request = validRequest();
  request.update(changes);
  const auto input = decodePointerInput(request.dump());
  if (!input) return PointerFailure{"undecodable", ""};
  if (auto problem = requestProblem(*input)) return problem;
  return endPointProblem(*input);
}

TEST(PointerValidation, ChecksInOrderWithTheirMessages) {
  const std::string stale = std::string(STALE_REQUEST.message);
  const std::string outside = std::string(END_OUTSIDE_WINDOW.message);
  const std::vector<std::pair<json, std::string>> cases = {
      {json::object(), ""},
      {{{"type", "Click"}}, stale},
      {{{"type", "tap"}}, stale},
      {{{"type", "click "}}, stale},
      {{{"targetPid", 0}}, stale},
      {{{"targetPid", -5}}, stale},
      {{{"windowId", 0}}, stale},
      {{{"x", 100}, {"y", 100}}, ""},  // the minimum edges are inside
      {{{"x", 300}, {"y", 120}}, stale},
      {{{"x", 150}, {"y", 150}}, stale},
      {{{"windowBounds", {{"x", 100}, {"y", 100}, {"width", 0}, {"height", 50}}}, {"x", 100}, {"y", 100}}, stale},
      {{{"dx", 100}, {"dy", -100}}, ""},
      {{{"dx", 101}}, stale},  // also for a click
      {{{"dy", -101}, {"type", "scroll"}}, stale},
      {{{"type", "drag"}, {"x2", 400}}, outside},
      {{{"type", "drag"}, {"x2", 299.5}, {"y2", 149.5}}, ""},
      {{{"x", 400}, {"x2", 400}}, stale},  // the start point is checked first
  };
  for (const auto& [changes, expected] : cases) {
    const auto problem = problemWith(changes);
    EXPECT_EQ(problem ? std::string(problem->message) : "", expected) << changes;
    if (problem) {
      EXPECT_EQ(problem->code, "invalid_request") << changes;
    }
  }
}

TEST(PointerValidation, InfinitePointsAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  auto input = *decodePointerInput(validRequest().dump());
  input.type = "drag";
  input.y2 = inf;
  EXPECT_EQ(endPointProblem(input)->message, END_OUTSIDE_WINDOW.message);
  input.windowBounds.width = inf;
  input.x = inf;
  EXPECT_EQ(requestProblem(input)->message, STALE_REQUEST.message);
}

TEST(PointerInputDecoding, OverflowingNumbersAreRefused) {
  // A number past the range of a double never reaches the checks as infinity.
  auto text = validRequest().dump();
  text.replace(text.find("\"x\":150"), 7, "\"x\":1e999");
  EXPECT_FALSE(decodePointerInput(text));
}

}  // namespace
}  // namespace qh
