#include "pointer/route_pointer_event.h"

#include <gtest/gtest.h>

#include <vector>

namespace qh {
namespace {

// An event that remembers the order in which its fields were set.
class RecordingEvent final : public platform::Event {
 public:
  platform::EventType type() const override { return platform::EventType::leftMouseDown; }
  void setLocation(Point location) override { location_ = location; }
  Point location() const override { return location_; }
  void setFlags(std::uint64_t flags) override { flags_ = flags; }
  std::uint64_t flags() const override { return flags_; }
  void setIntegerField(std::uint32_t field, std::int64_t value) override {
    order.push_back(field);
    fields[field] = value;
  }
  std::int64_t integerField(std::uint32_t field) const override {
    const auto it = fields.find(field);
    return it == fields.end() ? 0 : it->second;
  }
  void setUnicodeString(const std::u16string&) override {}

  std::vector<std::uint32_t> order;
  std::map<std::uint32_t, std::int64_t> fields;

 private:
  Point location_{1, 1};
  std::uint64_t flags_ = 0xA0000;  // a person holding Shift+Option
};

TEST(RoutePointerEvent, StampsTargetWindowAndDefaultGroup) {
  RecordingEvent event;
  routePointerEvent(event, 321, 42, {12.5, 80.25});
  EXPECT_EQ(event.location(), (Point{12.5, 80.25}));
  EXPECT_EQ(event.flags(), 0u);
  EXPECT_EQ(event.order, (std::vector<std::uint32_t>{40, 91, 92, 51, 58}));
  EXPECT_EQ(event.integerField(40), 321);
  EXPECT_EQ(event.integerField(91), 42);
  EXPECT_EQ(event.integerField(92), 42);
  EXPECT_EQ(event.integerField(51), 42);
  EXPECT_EQ(event.integerField(58), 1);
}

TEST(RoutePointerEvent, WidensWithoutChangingSign) {
  RecordingEvent event;
  routePointerEvent(event, -7, 4294967295u, {0, 0}, 2147483647);
  EXPECT_EQ(event.integerField(40), -7);
  EXPECT_EQ(event.integerField(51), 4294967295LL);  // zero-extended, not -1
  EXPECT_EQ(event.integerField(58), 2147483647);
}

}  // namespace
}  // namespace qh
