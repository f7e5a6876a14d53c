// The on-screen window list of the simulated desktop, derived from its "windows" (listed
// front to back). Values pass through as written, so a file can give a window a layer or
// owner of the wrong type and the tool's own type checks meet it.
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_values.h"
#include "platform/window_list.h"
#include "platform/sim/sim_backend.h"

namespace qh::platform {
namespace {

// Copies `from[key]` to `to[as]`: a missing key takes `fallback`, a null one is left out.
void carry(const nlohmann::json& from, const char* key, nlohmann::json& to, const char* as,
           const nlohmann::json& fallback) {
  const auto it = from.find(key);
  if (it == from.end()) {
    if (!fallback.is_null()) to[as] = fallback;
  } else if (!it->is_null()) {
    to[as] = *it;
  }
}

nlohmann::json systemBounds(const nlohmann::json& bounds) {
  if (!bounds.is_object()) return bounds;
  nlohmann::json out = nlohmann::json::object();
  carry(bounds, "x", out, "X", nullptr);
  carry(bounds, "y", out, "Y", nullptr);
  carry(bounds, "width", out, "Width", nullptr);
  carry(bounds, "height", out, "Height", nullptr);
  return out;
}

nlohmann::json listEntry(const nlohmann::json& window) {
  nlohmann::json entry = nlohmann::json::object();
  carry(window, "id", entry, WINDOW_NUMBER, nullptr);
  carry(window, "pid", entry, WINDOW_OWNER_PID, nullptr);
  carry(window, "layer", entry, WINDOW_LAYER, 0);
  if (window.contains("bounds")) entry[WINDOW_BOUNDS] = systemBounds(window["bounds"]);
  return entry;
}

class SimWindowList final : public WindowList {
 public:
  std::optional<nlohmann::json> onScreenWindows() override {
    return sim::desktop().read([](const nlohmann::json& s) -> std::optional<nlohmann::json> {
      if (!sim::boolAt(s, {"system", "windowListAvailable"}, true)) return std::nullopt;
      nlohmann::json list = nlohmann::json::array();
      const auto& windows = sim::valueAt(s, {"windows"});
      if (!windows.is_array()) return list;
      for (const auto& window : windows) {
        if (!window.is_object()) {
          list.push_back(window);  // an entry that is no dictionary reaches the tool as it is
          continue;
        }
        if (!sim::boolAt(window, {"onScreen"}, true)) continue;
        list.push_back(listEntry(window));
      }
      return list;
    });
  }
};

}  // namespace

WindowList& simWindowList() {
  static SimWindowList instance;
  return instance;
}

}  // namespace qh::platform
