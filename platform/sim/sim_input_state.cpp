// Input state of the simulated desktop, from its "input" object.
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

class SimInputState final : public InputState {
 public:
  std::uint64_t flags() override {
    return sim::desktop().read([](const nlohmann::json& s) {
      return sim::unsignedAt(s, {"input", "flags"});
    });
  }
  std::uint32_t eventCount(CountedEvent type) override {
    return sim::desktop().read([type](const nlohmann::json& s) {
      return static_cast<std::uint32_t>(sim::unsignedAt(s, {"input", "counters", counterKey(type)}));
    });
  }
  bool buttonDown(MouseButton button) override {
    return sim::desktop().read([button](const nlohmann::json& s) {
      return sim::boolAt(s, {"input", "buttons", buttonKey(button)}, false);
    });
  }
  bool secureInputEnabled() override {
    return sim::desktop().read([](const nlohmann::json& s) {
      return sim::boolAt(s, {"input", "secureInput"}, false);
    });
  }
};

}  // namespace

InputState& simInputState() {
  static SimInputState state;
  return state;
}

}  // namespace qh::platform
