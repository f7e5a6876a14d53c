#pragma once
// The simulated accessibility tree: the desktop's "accessibility.elements", linked into
// trees through "parent", and hit testing over the windows.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/geometry.h"

namespace qh::sim {

// Ids of synthesised window elements: a window without an "AXWindow" element of its own
// still answers hit tests as itself.
inline constexpr const char* WINDOW_ELEMENT_PREFIX = "window:";

class AccessibilityTree {
 public:
  explicit AccessibilityTree(const nlohmann::json& state);

  // The element with `id`, as its description in the desktop (synthesised for windows).
  std::optional<nlohmann::json> element(const std::string& id) const;
  std::optional<std::int32_t> pid(const std::string& id) const;
  std::optional<std::string> parent(const std::string& id) const;
  // The "AXWindow" of an element: its own override, else its nearest ancestor (or itself)
  // with the role "AXWindow".
  std::optional<std::string> window(const std::string& id) const;
  std::optional<Rect> frame(const std::string& id) const;
  // The app entry of "accessibility.apps" for a process.
  const nlohmann::json& app(std::int32_t pid) const;

  // The deepest element under `point` in the first window (front to back) whose bounds
  // hold it; only windows of `onlyPid` when given.
  std::optional<std::string> hitTest(Point point, std::optional<std::int32_t> onlyPid) const;

 private:
  const nlohmann::json* find(const std::string& id) const;
  std::optional<std::string> windowElementFor(const nlohmann::json& window) const;
  int depth(const std::string& id) const;

  const nlohmann::json& state_;
};

std::optional<Rect> rectFrom(const nlohmann::json& value);

}  // namespace qh::sim
