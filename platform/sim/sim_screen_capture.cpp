// Screen capture on the simulated desktop: shareable content derived from its "windows"
// and "apps", and window pictures from each window's "content". As on the real system,
// every answer arrives on a thread of its own after the call has returned, while the
// tool's main thread waits in its run loop; the desktop's lock keeps the two apart.
#include <thread>

#include "platform/screen_capture.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_values.h"
#include "platform/sim/sim_window_content.h"
#include "platform/sim/sim_backend.h"

namespace qh::platform {
namespace {

using nlohmann::json;

std::optional<ShareableApplication> owner(const json& state, const json& pid) {
  const auto& apps = sim::valueAt(state, {"apps"});
  if (!pid.is_number_integer() || !apps.is_array()) return std::nullopt;
  for (const auto& app : apps) {
    if (!app.is_object() || app.value("pid", json()) != pid || sim::boolAt(app, {"terminated"}, false)) continue;
    return ShareableApplication{pid.get<std::int32_t>(), sim::stringAt(app, {"bundleId"})};
  }
  return std::nullopt;
}

std::optional<Rect> frameOf(const json& window) {
  const auto& b = sim::valueAt(window, {"bounds"});
  for (const char* key : {"x", "y", "width", "height"}) {
    if (!sim::valueAt(b, {key}).is_number()) return std::nullopt;
  }
  return Rect{b["x"].get<double>(), b["y"].get<double>(), b["width"].get<double>(), b["height"].get<double>()};
}

// A window the system can describe: a window number, a whole layer and a frame.
std::optional<ShareableWindow> shareableWindow(const json& state, const json& window) {
  const auto& id = sim::valueAt(window, {"id"});
  const auto& layer = window.is_object() ? window.value("layer", json(0)) : json();
  const auto frame = frameOf(window);
  if (!id.is_number_integer() || !layer.is_number_integer() || !frame) return std::nullopt;
  const bool negative = id.is_number_unsigned() ? false : id.get<std::int64_t>() < 0;
  if (negative || id.get<std::uint64_t>() > UINT32_MAX) return std::nullopt;
  return ShareableWindow{id.get<std::uint32_t>(), owner(state, sim::valueAt(window, {"pid"})), layer.get<std::int64_t>(),
                         sim::boolAt(window, {"onScreen"}, true), *frame};
}

std::optional<ShareableContent> currentContent(const json& options) {
  return sim::desktop().read([&](const json& s) -> std::optional<ShareableContent> {
    if (!sim::boolAt(s, {"system", "shareableContent"}, true)) return std::nullopt;
    ShareableContent content;
    const auto& windows = sim::valueAt(s, {"windows"});
    if (!windows.is_array()) return content;
    const bool onScreenOnly = options.value("onScreenWindowsOnly", false);
    for (const auto& entry : windows) {
      auto window = shareableWindow(s, entry);
      if (!window || (onScreenOnly && !window->onScreen)) continue;
      content.windows.push_back(std::move(*window));
    }
    return content;
  });
}

std::optional<Image> windowPicture(std::uint32_t windowId, int width, int height) {
  const auto window = sim::desktop().read([&](const json& s) -> json {
    const auto& windows = sim::valueAt(s, {"windows"});
    if (!windows.is_array()) return nullptr;
    for (const auto& entry : windows) {
      if (sim::valueAt(entry, {"id"}) == windowId) return entry;
    }
    return nullptr;
  });
  if (window.is_null() || !sim::boolAt(window, {"capturable"}, true)) return std::nullopt;
  return sim::renderWindowContent(window, width, height);
}

class SimScreenCapture final : public ScreenCapture {
 public:
  void shareableContent(ContentHandler handler) override { deliverContent(json::object(), std::move(handler)); }

  void shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly, ContentHandler handler) override {
    deliverContent({{"excludeDesktopWindows", excludeDesktopWindows}, {"onScreenWindowsOnly", onScreenWindowsOnly}},
                   std::move(handler));
  }

  void captureWindowImage(const ShareableWindow& window, const ScreenshotConfiguration& configuration,
                          ImageHandler handler) override {
    std::thread([id = window.windowId, configuration, handler = std::move(handler)] {
      auto image = windowPicture(id, configuration.width, configuration.height);
      sim::desktop().record("screenshot", {{"windowId", id},
                                           {"width", configuration.width},
                                           {"height", configuration.height},
                                           {"showsCursor", configuration.showsCursor},
                                           {"ignoreShadowsSingleWindow", configuration.ignoreShadowsSingleWindow},
                                           {"delivered", image.has_value()}});
      handler(std::move(image));
    }).detach();
  }

 private:
  static void deliverContent(json options, ContentHandler handler) {
    std::thread([options = std::move(options), handler = std::move(handler)] {
      auto content = currentContent(options);
      json line = options;
      line["delivered"] = content.has_value();
      sim::desktop().record("shareableContent", line);
      handler(std::move(content));
    }).detach();
  }
};

}  // namespace

ScreenCapture& simScreenCapture() {
  static SimScreenCapture instance;
  return instance;
}

}  // namespace qh::platform
