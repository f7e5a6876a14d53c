// Synthetic events on the simulated desktop. Each event is a plain record; posting one
// writes it whole to the journal (type, target process, location, flags, fields, text,
// button, wheels), which is how tests prove what reached which app. Creation fails where
// the desktop's "events" object says so; the physical pointer is "input.pointer".
#include "platform/events.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_values.h"
#include "platform/stored_event.h"
#include "platform/sim/sim_backend.h"

namespace qh::platform {
namespace {

using nlohmann::json;

const char* typeName(EventType type) {
  switch (type) {
    case EventType::null: return "null";
    case EventType::leftMouseDown: return "leftMouseDown";
    case EventType::leftMouseUp: return "leftMouseUp";
    case EventType::rightMouseDown: return "rightMouseDown";
    case EventType::rightMouseUp: return "rightMouseUp";
    case EventType::mouseMoved: return "mouseMoved";
    case EventType::leftMouseDragged: return "leftMouseDragged";
    case EventType::keyDown: return "keyDown";
    case EventType::keyUp: return "keyUp";
    case EventType::scrollWheel: return "scrollWheel";
  }
  return "unknown";
}

std::string utf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

class SimEvent final : public StoredEvent {
 public:
  using StoredEvent::StoredEvent;

  json describe() const {
    json fieldValues = json::object();
    for (const auto& [f, value] : fields()) fieldValues[std::to_string(f)] = value;
    json line = {{"type", typeName(type())}, {"typeCode", static_cast<std::uint32_t>(type())},
                 {"location", {{"x", location().x}, {"y", location().y}}}, {"flags", flags()},
                 {"fields", fieldValues}};
    if (button_) line["button"] = *button_;
    if (keyCode_) line["keyCode"] = *keyCode_;
    if (text()) line["text"] = utf8(*text());
    if (wheels_) line["wheels"] = *wheels_, line["units"] = units_;
    return line;
  }

  std::optional<int> button_;
  std::optional<std::uint16_t> keyCode_;
  std::optional<json> wheels_;
  int units_ = 0;
};

bool canCreate(const char* kind) {
  return sim::desktop().read([kind](const json& s) { return sim::boolAt(s, {"events", kind}, true); });
}

// Held modifiers are copied into new events, as the system does; callers clear them.
std::uint64_t heldFlags() { return sim::desktop().read([](const json& s) { return sim::unsignedAt(s, {"input", "flags"}); }); }

class SimEvents final : public Events {
 public:
  EventRef createMouseEvent(EventType type, Point location, MouseButton button) override {
    if (!canCreate("mouse")) return nullptr;
    auto event = std::make_shared<SimEvent>(type);
    event->setLocation(location);
    event->setFlags(heldFlags());
    event->button_ = static_cast<int>(button);
    return event;
  }

  EventRef createScrollWheelEvent(ScrollUnit units, std::uint32_t wheelCount, std::int32_t wheel1,
                                  std::int32_t wheel2, std::int32_t wheel3) override {
    if (!canCreate("scroll")) return nullptr;
    auto event = std::make_shared<SimEvent>(EventType::scrollWheel);
    event->setLocation(pointer().value_or(Point{}));
    event->setFlags(heldFlags());
    json wheels = json::array({wheel1, wheel2, wheel3});
    wheels.erase(wheels.begin() + std::min<std::uint32_t>(wheelCount, 3), wheels.end());
    event->wheels_ = wheels;
    event->units_ = static_cast<int>(units);
    return event;
  }

  EventRef createKeyboardEvent(std::uint16_t keyCode, bool keyDown) override {
    if (!canCreate("keyboard")) return nullptr;
    auto event = std::make_shared<SimEvent>(keyDown ? EventType::keyDown : EventType::keyUp);
    event->setFlags(heldFlags());
    event->keyCode_ = keyCode;
    return event;
  }

  EventRef createEvent() override {
    const auto location = pointer();
    if (!location) return nullptr;
    auto event = std::make_shared<SimEvent>(EventType::null);
    event->setLocation(*location);
    return event;
  }

  void postToPid(std::int32_t pid, const Event& event) override {
    auto line = static_cast<const SimEvent&>(event).describe();
    line["pid"] = pid;
    sim::desktop().recordPost(line);
  }

  std::int64_t applicationWindowNumber(const Event& event) override {
    // An application sees the window that the event's window-number field names.
    return event.integerField(field::WINDOW_NUMBER);
  }

 private:
  static std::optional<Point> pointer() {
    return sim::desktop().read([](const json& s) -> std::optional<Point> {
      const auto& p = sim::valueAt(s, {"input", "pointer"});
      if (!p.is_object() || !p.contains("x") || !p.contains("y") || !p["x"].is_number() || !p["y"].is_number())
        return std::nullopt;
      return Point{p["x"].get<double>(), p["y"].get<double>()};
    });
  }
};

}  // namespace

Events& simEvents() {
  static SimEvents instance;
  return instance;
}

}  // namespace qh::platform
