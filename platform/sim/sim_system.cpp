// The simulated system's version and permissions, from the desktop's "system" object.
#include <cstdio>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_values.h"
#include "platform/system.h"
#include "platform/sim/sim_backend.h"

namespace qh::platform {
namespace {

class SimSystem final : public System {
 public:
  SystemVersion version() override {
    const auto text = sim::desktop().read([](const nlohmann::json& s) {
      return sim::stringAt(s, {"system", "version"}).value_or("15.1");
    });
    SystemVersion v;
    std::sscanf(text.c_str(), "%d.%d.%d", &v.major, &v.minor, &v.patch);
    return v;
  }
  bool preflightPostEventAccess() override { return flag("postEventAccess"); }
  bool preflightScreenCaptureAccess() override { return flag("screenCaptureAccess"); }
  bool requestScreenCaptureAccess() override {
    sim::desktop().record("requestScreenCaptureAccess", nlohmann::json::object());
    return flag("requestScreenAccess");
  }

 private:
  static bool flag(const char* key) {
    return sim::desktop().read([key](const nlohmann::json& s) { return sim::boolAt(s, {"system", key}, true); });
  }
};

}  // namespace

System& simSystem() {
  static SimSystem instance;
  return instance;
}

}  // namespace qh::platform
