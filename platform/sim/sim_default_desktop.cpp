// The desktop used when QUILLAVEN_SIM_DESKTOP is unset: one app in front with one window,
// a US keyboard layout, every permission granted. Its text is docs/default-desktop.json,
// built in when the project is configured, so the documented file and this one never differ.
#include "platform/sim/sim_desktop.h"

namespace qh::sim {

const nlohmann::json& defaultDesktopDocument() {
  static const nlohmann::json document = nlohmann::json::parse(
#include "default_desktop.inc"
  );
  return document;
}

}  // namespace qh::sim
