#pragma once
// The simulated accessibility tree: the desktop's "accessibility.elements", linked into
// trees through "parent", and hit testing over the windows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "base/geometry.h"

namespace qh::sim {

// Ids of synthesised window elements: a window without an "AXWindow" element of its own
// still answers hit tests as itself.
inline constexpr const char* WINDOW_ELEMENT_PREFIX = "window:";

// A view of one state of the desktop, which it must not outlive. Every answer, a hit test
// included, takes time linear in the number of elements however deep their trees run:
// walks up the "parent" links index the elements by id first and remember what they found.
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
  // Answers found on walks up the "parent" links, by element id; empty while pending.
  template <typename Answer>
  using Memo = std::unordered_map<std::string_view, std::optional<Answer>>;
  // The nearest element with the role "AXWindow" up a chain of "parent" links.
  struct WindowReach {
    int links;  // how far up it is; MAX_DEPTH (1000) when none is within reach
    std::string_view window;
  };
  // What a walk up the "parent" links needs to know of one element.
  struct Link {
    bool isWindow;                           // its role is "AXWindow"
    std::optional<std::string_view> parent;  // its "parent", when a string
  };

  // Walks look elements up many times: they index them first. A single lookup scans,
  // which costs less than building the index.
  void indexElements() const;
  const nlohmann::json* find(std::string_view id) const;
  const nlohmann::json* synthesisedWindowOf(std::string_view id) const;
  std::optional<Link> link(std::string_view id) const;
  std::optional<std::string> windowElementFor(const nlohmann::json& window) const;
  std::optional<std::string_view> windowOf(const nlohmann::json& described, std::string_view id,
                                           Memo<WindowReach>& memo) const;
  WindowReach nearestWindow(std::string_view id, Memo<WindowReach>& memo) const;
  int depth(std::string_view id, Memo<int>& memo) const;
  // The deepest element under `point` whose window is `windowElement`; none when no
  // element's frame holds the point.
  std::optional<std::string> deepestElementUnder(Point point, const std::optional<std::string>& windowElement) const;

  const nlohmann::json& state_;
  mutable std::optional<std::unordered_map<std::string_view, const nlohmann::json*>> byId_;
};

std::optional<Rect> rectFrom(const nlohmann::json& value);

}  // namespace qh::sim
