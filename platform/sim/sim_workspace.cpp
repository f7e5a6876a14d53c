// Applications, the front app and the session of the simulated desktop, from its "apps",
// "frontmost" and "session" keys. Policy and activity changes go to the journal.
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_values.h"
#include "platform/workspace.h"
#include "platform/sim/sim_backend.h"

namespace qh::platform {
namespace {

std::optional<RunningApp> appFrom(const nlohmann::json& entry) {
  if (!entry.is_object() || !entry.contains("pid") || !entry["pid"].is_number_integer()) return std::nullopt;
  RunningApp app;
  app.pid = entry["pid"].get<std::int32_t>();
  app.bundleId = sim::stringAt(entry, {"bundleId"});
  app.terminated = sim::boolAt(entry, {"terminated"}, false);
  app.hidden = sim::boolAt(entry, {"hidden"}, false);
  return app;
}

std::vector<RunningApp> allApps(const nlohmann::json& state) {
  std::vector<RunningApp> apps;
  const auto& list = sim::valueAt(state, {"apps"});
  if (!list.is_array()) return apps;
  for (const auto& entry : list) {
    if (auto app = appFrom(entry)) apps.push_back(*app);
  }
  return apps;
}

std::optional<RunningApp> liveApp(const nlohmann::json& state, std::int32_t pid) {
  for (const auto& app : allApps(state)) {
    if (app.pid == pid && !app.terminated) return app;
  }
  return std::nullopt;
}

class SimWorkspace final : public Workspace {
 public:
  std::optional<nlohmann::json> sessionDictionary() override {
    return sim::desktop().read([](const nlohmann::json& s) -> std::optional<nlohmann::json> {
      const auto& session = sim::valueAt(s, {"session"});
      if (session.is_null()) return std::nullopt;
      return session;
    });
  }

  std::optional<RunningApp> frontmostApplication() override {
    sim::desktop().countFrontmostRead();
    return sim::desktop().read([](const nlohmann::json& s) -> std::optional<RunningApp> {
      const auto& front = sim::valueAt(s, {"frontmost"});
      if (!front.is_number_integer()) return std::nullopt;
      return liveApp(s, front.get<std::int32_t>());
    });
  }

  std::optional<RunningApp> runningApplication(std::int32_t pid) override {
    return sim::desktop().read([pid](const nlohmann::json& s) { return liveApp(s, pid); });
  }

  std::vector<RunningApp> runningApplications(std::string_view bundleId) override {
    return sim::desktop().read([bundleId](const nlohmann::json& s) {
      std::vector<RunningApp> matching;
      for (const auto& app : allApps(s)) {
        if (app.bundleId && *app.bundleId == bundleId) matching.push_back(app);
      }
      return matching;
    });
  }

  void setActivationPolicy(ActivationPolicy policy) override {
    sim::desktop().record("activationPolicy", {{"policy", static_cast<int>(policy)}});
  }

  void beginActivity(std::uint64_t options, std::string_view reason) override {
    sim::desktop().record("beginActivity", {{"options", options}, {"reason", reason}});
  }
};

}  // namespace

Workspace& simWorkspace() {
  static SimWorkspace instance;
  return instance;
}

}  // namespace qh::platform
