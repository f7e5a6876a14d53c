// The keyboard layout of the simulated desktop, from its "keyboardLayout" key: a built-in
// layout by name ("us", the default, or "de"), "none" for a layout without Unicode key
// data, or an inline definition. The keyboard type is "keyboardType" (default 40).
// A layout the desktop cannot describe ends the process as a bad desktop file does.
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "platform/keyboard_layout.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_key_layout.h"
#include "platform/sim/sim_values.h"
#include "platform/sim/sim_backend.h"

namespace qh::platform {
namespace {

using nlohmann::json;

constexpr int STATUS_BAD_DESKTOP = 78;  // as for a malformed desktop file
constexpr std::uint32_t ANSI_KEYBOARD = 40;

// A built-in layout lives as long as the process; shared pointers to it own nothing.
std::shared_ptr<const UnicodeKeyLayout> borrowed(const sim::SimKeyLayout* layout) {
  return std::shared_ptr<const UnicodeKeyLayout>(layout, [](const UnicodeKeyLayout*) {});
}

std::shared_ptr<const UnicodeKeyLayout> layoutFrom(const json& chosen) {
  if (chosen.is_null()) return borrowed(sim::builtInLayout("us"));
  if (chosen.is_string()) {
    const auto name = chosen.get<std::string>();
    if (name == "none") return nullptr;
    if (const auto* layout = sim::builtInLayout(name)) return borrowed(layout);
    throw std::invalid_argument("keyboardLayout: no built-in layout \"" + name + "\"");
  }
  return std::make_shared<sim::SimKeyLayout>(chosen);
}

class SimKeyboardLayout final : public KeyboardLayout {
 public:
  std::shared_ptr<const UnicodeKeyLayout> currentUnicodeLayout() override {
    const json chosen = sim::desktop().read([](const json& s) { return sim::valueAt(s, {"keyboardLayout"}); });
    try {
      return layoutFrom(chosen);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "quillaven-helper: simulated desktop: %s\n", error.what());
      std::fflush(stdout);
      _exit(STATUS_BAD_DESKTOP);
    }
  }

  std::uint32_t keyboardType() override {
    return sim::desktop().read([](const json& s) {
      return static_cast<std::uint32_t>(sim::unsignedAt(s, {"keyboardType"}, ANSI_KEYBOARD));
    });
  }
};

}  // namespace

KeyboardLayout& simKeyboardLayout() {
  static SimKeyboardLayout instance;
  return instance;
}

}  // namespace qh::platform
