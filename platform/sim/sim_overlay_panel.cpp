// The overlay panel of the simulated desktop. Every panel call is journaled as a "panel"
// effect with its values; the main display's height comes from "displays"; and when
// "overlay.snapshot" names a PNG file, each redraw writes the panel's picture to it, so a
// person can see what the panel shows. The event loop is the core's main run loop.
#include <cairo.h>

#include <cmath>
#include <optional>
#include <string>

#include "base/run_loop.h"
#include "platform/overlay_panel.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_values.h"
#include "platform/sim/sim_backend.h"

namespace qh::platform {
namespace {

nlohmann::json settingsFields(const PanelSettings& s) {
  const auto& r = s.contentRect;
  return {{"call", "create"},
          {"contentRect", {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}},
          {"styleMask", s.styleMask}, {"backing", s.backing}, {"opaque", s.opaque},
          {"clearBackground", s.clearBackground}, {"hasShadow", s.hasShadow},
          {"ignoresMouseEvents", s.ignoresMouseEvents}, {"hidesOnDeactivate", s.hidesOnDeactivate},
          {"level", s.level}, {"sharingType", s.sharingType},
          {"collectionBehavior", s.collectionBehavior},
          {"accessibilityElement", s.accessibilityElement}, {"canBecomeKey", s.canBecomeKey},
          {"canBecomeMain", s.canBecomeMain}, {"constrainFrameToScreen", s.constrainFrameToScreen}};
}

// Writes `picture` as a PNG file; the reason when it cannot.
std::optional<std::string> writePng(const PanelPicture& picture, const std::string& path) {
  if (picture.pixels.empty()) return "the panel drew no picture";
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.pixels.data()));
  cairo_surface_t* surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, picture.width,
                                                                 picture.height, picture.width * 4);
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return cairo_status_to_string(status);
  return std::nullopt;
}

struct Snapshot {
  std::string path;  // resolved against the desktop file's folder
  double scale = 1;
};

std::optional<Snapshot> snapshotSetting() {
  return sim::desktop().read([](const nlohmann::json& s) -> std::optional<Snapshot> {
    const auto name = sim::stringAt(s, {"overlay", "snapshot"});
    if (!name) return std::nullopt;
    Snapshot snapshot{sim::desktop().resolvePath(*name)};
    const auto& scale = sim::valueAt(s, {"overlay", "scale"});
    if (scale.is_number() && scale.get<double>() > 0) snapshot.scale = scale.get<double>();
    return snapshot;
  });
}

class SimOverlayPanel final : public OverlayPanel {
 public:
  explicit SimOverlayPanel(PanelPainter painter) : painter_(std::move(painter)) {}

  void setFrameOrigin(Point origin) override {
    record({{"call", "setFrameOrigin"}, {"x", origin.x}, {"y", origin.y}});
  }
  void orderFrontRegardless() override {
    visible_ = true;
    record({{"call", "orderFrontRegardless"}});
  }
  void orderOut() override {
    visible_ = false;
    record({{"call", "orderOut"}});
  }
  void displayIfNeeded() override {
    nlohmann::json fields{{"call", "displayIfNeeded"}};
    // Read at each redraw, so a timeline can start or stop the snapshots.
    if (const auto snapshot = snapshotSetting()) {
      const auto failure = writePng(painter_(snapshot->scale), snapshot->path);
      fields["snapshot"] = snapshot->path;
      if (failure) fields["snapshotError"] = *failure;
    }
    record(fields);
  }

 private:
  void record(nlohmann::json fields) {
    fields["visible"] = visible_;
    sim::desktop().record("panel", fields);
  }

  PanelPainter painter_;
  bool visible_ = false;
};

// The main display: the entry of "displays" marked "main", else the first.
double mainDisplayHeightIn(const nlohmann::json& state) {
  const auto& displays = sim::valueAt(state, {"displays"});
  if (!displays.is_array() || displays.empty()) return 0;
  const nlohmann::json* main = &displays.front();
  for (const auto& display : displays) {
    if (sim::boolAt(display, {"main"}, false)) {
      main = &display;
      break;
    }
  }
  const auto& height = sim::valueAt(*main, {"bounds", "height"});
  return height.is_number() ? height.get<double>() : 0;
}

class SimOverlayHost final : public OverlayHost {
 public:
  std::unique_ptr<OverlayPanel> createPanel(const PanelSettings& settings, PanelPainter painter) override {
    auto fields = settingsFields(settings);
    fields["visible"] = false;
    sim::desktop().record("panel", fields);
    return std::make_unique<SimOverlayPanel>(std::move(painter));
  }

  double mainDisplayHeight() override { return sim::desktop().read(mainDisplayHeightIn); }

  void postToMainThread(std::function<void()> work) override { RunLoop::main().post(std::move(work)); }

  void runEventLoop() override {
    for (;;) RunLoop::main().runFor(3600);
  }
};

}  // namespace

OverlayHost& simOverlayHost() {
  static SimOverlayHost instance;
  return instance;
}

}  // namespace qh::platform
