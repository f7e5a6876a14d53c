#include "platform/sim/sim_accessibility_tree.h"

#include "platform/sim/sim_values.h"

namespace qh::sim {
namespace {

constexpr int MAX_DEPTH = 1000;  // guards against a cycle of "parent" links in a file

const nlohmann::json& windowsOf(const nlohmann::json& state) { return valueAt(state, {"windows"}); }

std::optional<std::string> stringField(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::int32_t> intField(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int32_t>();
}

}  // namespace

std::optional<Rect> rectFrom(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  for (const char* key : {"x", "y", "width", "height"}) {
    if (!value.contains(key) || !value[key].is_number()) return std::nullopt;
  }
  return Rect{value["x"].get<double>(), value["y"].get<double>(), value["width"].get<double>(),
              value["height"].get<double>()};
}

AccessibilityTree::AccessibilityTree(const nlohmann::json& state) : state_(state) {}

const nlohmann::json* AccessibilityTree::find(const std::string& id) const {
  const auto& elements = valueAt(state_, {"accessibility", "elements"});
  if (!elements.is_array()) return nullptr;
  for (const auto& element : elements) {
    if (element.is_object() && stringField(element, "id") == id) return &element;
  }
  return nullptr;
}

std::optional<nlohmann::json> AccessibilityTree::element(const std::string& id) const {
  if (const auto* found = find(id)) return *found;
  if (id.rfind(WINDOW_ELEMENT_PREFIX, 0) != 0) return std::nullopt;
  const auto& windows = windowsOf(state_);
  if (!windows.is_array()) return std::nullopt;
  for (const auto& window : windows) {
    if (!window.is_object() || !window.contains("id")) continue;
    if (WINDOW_ELEMENT_PREFIX + window["id"].dump() != id) continue;
    return nlohmann::json{{"id", id}, {"pid", window.value("pid", nlohmann::json())}, {"role", "AXWindow"},
                          {"windowId", window["id"]}, {"frame", window.value("bounds", nlohmann::json())}};
  }
  return std::nullopt;
}

std::optional<std::int32_t> AccessibilityTree::pid(const std::string& id) const {
  std::string current = id;
  for (int i = 0; i < MAX_DEPTH; ++i) {
    const auto described = element(current);
    if (!described) return std::nullopt;
    if (const auto own = intField(*described, "pid")) return own;
    const auto up = stringField(*described, "parent");
    if (!up) {
      // A window element takes the process of the window it stands for.
      const auto windowId = described->find("windowId");
      if (windowId == described->end()) return std::nullopt;
      for (const auto& window : windowsOf(state_)) {
        if (window.is_object() && window.value("id", nlohmann::json()) == *windowId) return intField(window, "pid");
      }
      return std::nullopt;
    }
    current = *up;
  }
  return std::nullopt;
}

std::optional<std::string> AccessibilityTree::parent(const std::string& id) const {
  const auto described = element(id);
  if (!described) return std::nullopt;
  return stringField(*described, "parent");
}

std::optional<std::string> AccessibilityTree::window(const std::string& id) const {
  const auto described = element(id);
  if (!described) return std::nullopt;
  if (const auto own = stringField(*described, "window")) return own;
  std::optional<std::string> current = id;
  for (int i = 0; current && i < MAX_DEPTH; ++i) {
    const auto node = element(*current);
    if (!node) return std::nullopt;
    if (stringField(*node, "role") == "AXWindow") return current;
    current = stringField(*node, "parent");
  }
  return std::nullopt;
}

std::optional<Rect> AccessibilityTree::frame(const std::string& id) const {
  const auto described = element(id);
  if (!described || !described->contains("frame")) return std::nullopt;
  return rectFrom((*described)["frame"]);
}

const nlohmann::json& AccessibilityTree::app(std::int32_t pid) const {
  return valueAt(state_, {"accessibility", "apps", std::to_string(pid).c_str()});
}

std::optional<std::string> AccessibilityTree::windowElementFor(const nlohmann::json& window) const {
  const auto& elements = valueAt(state_, {"accessibility", "elements"});
  if (elements.is_array()) {
    for (const auto& element : elements) {
      if (element.is_object() && element.value("role", "") == "AXWindow" && element.contains("windowId") &&
          element["windowId"] == window["id"]) {
        return stringField(element, "id");
      }
    }
  }
  return WINDOW_ELEMENT_PREFIX + window["id"].dump();
}

int AccessibilityTree::depth(const std::string& id) const {
  int d = 0;
  for (auto up = parent(id); up && d < MAX_DEPTH; up = parent(*up)) ++d;
  return d;
}

std::optional<std::string> AccessibilityTree::hitTest(Point point, std::optional<std::int32_t> onlyPid) const {
  const auto& windows = windowsOf(state_);
  if (!windows.is_array()) return std::nullopt;
  for (const auto& window : windows) {
    if (!window.is_object() || !window.contains("id") || !boolAt(window, {"onScreen"}, true)) continue;
    if (onlyPid && intField(window, "pid") != onlyPid) continue;
    const auto bounds = rectFrom(window.value("bounds", nlohmann::json()));
    if (!bounds || !bounds->contains(point)) continue;
    const auto windowElement = windowElementFor(window);
    // The deepest element of this window under the point; among equals the one listed
    // last, which is drawn on top.
    std::optional<std::string> best = windowElement;
    int bestDepth = -1;
    const auto& elements = valueAt(state_, {"accessibility", "elements"});
    for (const auto& element : elements.is_array() ? elements : nlohmann::json::array()) {
      const auto id = element.is_object() ? stringField(element, "id") : std::nullopt;
      if (!id || this->window(*id) != windowElement) continue;
      const auto box = frame(*id);
      if (!box || !box->contains(point)) continue;
      const int d = depth(*id);
      if (d >= bestDepth) {
        best = id;
        bestDepth = d;
      }
    }
    return best;
  }
  return std::nullopt;
}

}  // namespace qh::sim
