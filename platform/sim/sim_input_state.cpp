// Input state of the simulated desktop, from its "input" object.
#include <array>

#include "platform/input_state.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_values.h"
#include "platform/sim/sim_backend.h"

namespace qh::platform {
namespace {

const char* counterKey(CountedEvent type) {
  switch (type) {
    case CountedEvent::keyDown: return "keyDown";
    case CountedEvent::leftMouseDown: return "leftMouseDown";
    case CountedEvent::rightMouseDown: return "rightMouseDown";
    case CountedEvent::otherMouseDown: return "otherMouseDown";
    case CountedEvent::scrollWheel: return "scrollWheel";
    case CountedEvent::systemDefined: return "systemDefined";
  }
  return "";
}

const char* buttonKey(MouseButton button) {
  switch (button) {
    case MouseButton::left: return "left";
    case MouseButton::right: return "right";
    case MouseButton::center: return "center";
  }
  return "";
}

// The "input" object's values, as the tool asks for them.
struct InputReadings {
  std::uint64_t flags = 0;
  std::array<std::uint32_t, 6> counts{};  // by CountedEvent
  std::array<bool, 3> buttons{};          // by MouseButton
  bool secureInput = false;
};

InputReadings readingsOf(const nlohmann::json& s) {
  InputReadings readings;
  readings.flags = sim::unsignedAt(s, {"input", "flags"});
  for (std::size_t i = 0; i < readings.counts.size(); ++i) {
    const auto key = counterKey(static_cast<CountedEvent>(i));
    readings.counts[i] = static_cast<std::uint32_t>(sim::unsignedAt(s, {"input", "counters", key}));
  }
  for (std::size_t i = 0; i < readings.buttons.size(); ++i) {
    readings.buttons[i] = sim::boolAt(s, {"input", "buttons", buttonKey(static_cast<MouseButton>(i))}, false);
  }
  readings.secureInput = sim::boolAt(s, {"input", "secureInput"}, false);
  return readings;
}

// The watcher asks seven questions some thirty times a second on a desktop that rarely
// changes: the answers are read from the document once for each version of the desktop.
class SimInputState final : public InputState {
 public:
  std::uint64_t flags() override { return current().flags; }
  std::uint32_t eventCount(CountedEvent type) override { return current().counts[static_cast<std::size_t>(type)]; }
  bool buttonDown(MouseButton button) override { return current().buttons[static_cast<std::size_t>(button)]; }
  bool secureInputEnabled() override { return current().secureInput; }

 private:
  // The readings of the desktop as it is now.
  InputReadings current() {
    return sim::desktop().readVersioned([this](const nlohmann::json& s, std::uint64_t version) {
      if (version != version_) {
        readings_ = readingsOf(s);
        version_ = version;
      }
      return readings_;
    });
  }

  InputReadings readings_;
  std::uint64_t version_ = 0;  // no desktop has version 0
};

}  // namespace

InputState& simInputState() {
  static SimInputState state;
  return state;
}

}  // namespace qh::platform
