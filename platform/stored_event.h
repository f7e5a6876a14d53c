#pragma once
// An event that keeps what it is given: type, location, flags, integer fields and text.
// Backends derive their events from it and add what they need to deliver them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/events.h"

namespace qh::platform {

class StoredEvent : public Event {
 public:
  explicit StoredEvent(EventType type, Point location = {}) : type_(type), location_(location) {}
  EventType type() const override { return type_; }
  void setLocation(Point location) override { location_ = location; }
  Point location() const override { return location_; }
  void setFlags(std::uint64_t flags) override { flags_ = flags; }
  std::uint64_t flags() const override { return flags_; }
  void setIntegerField(std::uint32_t field, std::int64_t value) override { fields_[field] = value; }
  std::int64_t integerField(std::uint32_t field) const override {
    const auto it = fields_.find(field);
    return it == fields_.end() ? 0 : it->second;
  }
  void setUnicodeString(const std::u16string& text) override { text_ = text; }

  const std::map<std::uint32_t, std::int64_t>& fields() const { return fields_; }
  const std::optional<std::u16string>& text() const { return text_; }

 private:
  EventType type_;
  Point location_;
  std::uint64_t flags_ = 0;
  std::map<std::uint32_t, std::int64_t> fields_;
  std::optional<std::u16string> text_;
};

}  // namespace qh::platform
