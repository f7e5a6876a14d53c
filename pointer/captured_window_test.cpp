#include "pointer/captured_window.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

using nlohmann::json;

const Rect FRAME{10, 40, 230, 408};

json entry(json number, json pid, json bounds) {
  json e = json::object();
  if (!number.is_null()) e["kCGWindowNumber"] = number;
  if (!pid.is_null()) e["kCGWindowOwnerPID"] = pid;
  if (!bounds.is_null()) e["kCGWindowBounds"] = bounds;
  return e;
}

json bounds(double x, double y, double w, double h) { return {{"X", x}, {"Y", y}, {"Width", w}, {"Height", h}}; }

bool unchanged(const json& list) { return capturedWindowUnchanged(list, 42, 501, FRAME); }

TEST(CapturedWindow, ExactFrameOfTheOwnedWindowPasses) {
  EXPECT_TRUE(unchanged(json::array({entry(7, 900, bounds(0, 0, 10, 10)), entry(42, 501, bounds(10, 40, 230, 408))})));
  EXPECT_TRUE(unchanged(json::array({entry(42.0, 501.0, bounds(10, 40, 230, 408))})));
}

TEST(CapturedWindow, ChangedOrMalformedCases) {
  const std::vector<std::pair<const char*, json>> cases = {
      {"not a list", json::object()},
      {"empty list", json::array()},
      {"an entry that is no dictionary", json::array({entry(42, 501, bounds(10, 40, 230, 408)), 5})},
      {"moved half a point", json::array({entry(42, 501, bounds(10.5, 40, 230, 408))})},
      {"resized", json::array({entry(42, 501, bounds(10, 40, 231, 408))})},
      {"no bounds", json::array({entry(42, 501, nullptr)})},
      {"bounds not a dictionary", json::array({entry(42, 501, json::array({10, 40, 230, 408}))})},
      {"bounds without height", json::array({entry(42, 501, {{"X", 10}, {"Y", 40}, {"Width", 230}})})},
      {"bounds with a string", json::array({entry(42, 501, {{"X", "10"}, {"Y", 40}, {"Width", 230}, {"Height", 408}})})},
      {"owned by another process", json::array({entry(42, 777, bounds(10, 40, 230, 408))})},
      {"window number as a string", json::array({entry("42", 501, bounds(10, 40, 230, 408))})},
      {"window number past 32 bits", json::array({entry(4294967338LL, 501, bounds(10, 40, 230, 408))})},
      {"owner as a Boolean", json::array({entry(42, true, bounds(10, 40, 230, 408))})},
      {"first match decides", json::array({entry(42, 501, bounds(0, 0, 1, 1)), entry(42, 501, bounds(10, 40, 230, 408))})},
  };
  for (const auto& [name, list] : cases) EXPECT_FALSE(unchanged(list)) << name;
}

TEST(CapturedWindow, SkipsEntriesWithUnusableNumbersOrOwners) {
  EXPECT_TRUE(unchanged(json::array({entry(nullptr, 501, bounds(0, 0, 1, 1)), entry(42, "501", bounds(0, 0, 1, 1)),
                                     entry(42, 501, bounds(10, 40, 230, 408))})));
}

}  // namespace
}  // namespace qh
