#include "platform/sim/sim_accessibility_tree.h"

#include <algorithm>
#include <vector>

#include "platform/sim/sim_values.h"

namespace qh::sim {
namespace {

// How far a walk up the "parent" links goes: a cycle of links in a file ends there, and
// so does a chain deeper than this.
constexpr int MAX_DEPTH = 1000;

const nlohmann::json& windowsOf(const nlohmann::json& state) { return valueAt(state, {"windows"}); }
const nlohmann::json& elementsOf(const nlohmann::json& state) { return valueAt(state, {"accessibility", "elements"}); }

// A string member, viewed where it lies in the document.
std::optional<std::string_view> stringView(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return std::string_view(it->get_ref<const std::string&>());
}

std::optional<std::string> stringField(const nlohmann::json& object, const char* key) {
  const auto view = stringView(object, key);
  if (!view) return std::nullopt;
  return std::string(*view);
}

std::optional<std::int32_t> intField(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int32_t>();
}

// One element met on a walk up the "parent" links: either it answers for itself and ends
// the walk, or the walk goes on to its parent.
template <typename Answer>
struct ChainStep {
  std::optional<Answer> answer;
  std::string_view parent;
};

// The answer for `id`, where each element's answer follows from its parent's
// (`fromParent`) unless it answers for itself (`step`). The walk up is a loop, not a
// recursion, as a chain may run thousands deep; it stops at an element `memo` already
// answers or at a cycle of links (`onCycle`), then answers every element it passed, parent
// first. Each element is walked past once per memo, which makes whole-tree walks linear.
template <typename Answer, typename Step, typename FromParent>
Answer answerUpTheChain(std::unordered_map<std::string_view, std::optional<Answer>>& memo, std::string_view id,
                        const Answer& onCycle, Step step, FromParent fromParent) {
  std::vector<std::string_view> passed;  // child first
  Answer above = onCycle;
  for (std::string_view at = id;;) {
    const auto [slot, fresh] = memo.try_emplace(at);
    if (!fresh) {
      above = slot->second.value_or(onCycle);  // still pending: the links loop back to it
      break;
    }
    const ChainStep<Answer> next = step(at);
    if (next.answer) {
      slot->second = next.answer;
      above = *next.answer;
      break;
    }
    passed.push_back(at);
    at = next.parent;
  }
  for (auto it = passed.rbegin(); it != passed.rend(); ++it) {
    above = fromParent(above);
    memo[*it] = above;
  }
  return above;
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

void AccessibilityTree::indexElements() const {
  if (byId_) return;
  byId_.emplace();
  const auto& elements = elementsOf(state_);
  if (!elements.is_array()) return;
  byId_->reserve(elements.size());
  // The first element listed with an id answers for it.
  for (const auto& element : elements) {
    if (const auto own = element.is_object() ? stringView(element, "id") : std::nullopt)
      byId_->try_emplace(*own, &element);
  }
}

const nlohmann::json* AccessibilityTree::find(std::string_view id) const {
  if (byId_) {
    const auto found = byId_->find(id);
    return found == byId_->end() ? nullptr : found->second;
  }
  const auto& elements = elementsOf(state_);
  if (!elements.is_array()) return nullptr;
  for (const auto& element : elements) {
    if (element.is_object() && stringView(element, "id") == id) return &element;
  }
  return nullptr;
}

const nlohmann::json* AccessibilityTree::synthesisedWindowOf(std::string_view id) const {
  if (id.rfind(WINDOW_ELEMENT_PREFIX, 0) != 0) return nullptr;
  const auto& windows = windowsOf(state_);
  if (!windows.is_array()) return nullptr;
  for (const auto& window : windows) {
    if (!window.is_object() || !window.contains("id")) continue;
    if (WINDOW_ELEMENT_PREFIX + window["id"].dump() == id) return &window;
  }
  return nullptr;
}

std::optional<nlohmann::json> AccessibilityTree::element(const std::string& id) const {
  if (const auto* found = find(id)) return *found;
  const auto* window = synthesisedWindowOf(id);
  if (!window) return std::nullopt;
  return nlohmann::json{{"id", id}, {"pid", window->value("pid", nlohmann::json())}, {"role", "AXWindow"},
                        {"windowId", (*window)["id"]}, {"frame", window->value("bounds", nlohmann::json())}};
}

std::optional<AccessibilityTree::Link> AccessibilityTree::link(std::string_view id) const {
  if (const auto* found = find(id)) return Link{stringView(*found, "role") == "AXWindow", stringView(*found, "parent")};
  if (synthesisedWindowOf(id)) return Link{true, std::nullopt};
  return std::nullopt;
}

std::optional<std::int32_t> AccessibilityTree::pid(const std::string& id) const {
  indexElements();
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

AccessibilityTree::WindowReach AccessibilityTree::nearestWindow(std::string_view id, Memo<WindowReach>& memo) const {
  const WindowReach none{MAX_DEPTH, {}};
  return answerUpTheChain<WindowReach>(
      memo, id, none,
      [&](std::string_view at) -> ChainStep<WindowReach> {
        const auto node = link(at);
        if (!node || (!node->isWindow && !node->parent)) return {none, {}};
        if (node->isWindow) return {WindowReach{0, at}, {}};
        return {std::nullopt, *node->parent};
      },
      [&](const WindowReach& above) {
        return above.links + 1 < MAX_DEPTH ? WindowReach{above.links + 1, above.window} : none;
      });
}

std::optional<std::string_view> AccessibilityTree::windowOf(const nlohmann::json& described, std::string_view id,
                                                            Memo<WindowReach>& memo) const {
  if (const auto own = stringView(described, "window")) return own;
  const auto reach = nearestWindow(id, memo);
  if (reach.links >= MAX_DEPTH) return std::nullopt;
  return reach.window;
}

std::optional<std::string> AccessibilityTree::window(const std::string& id) const {
  indexElements();
  const auto described = element(id);
  if (!described) return std::nullopt;
  Memo<WindowReach> memo;
  const auto found = windowOf(*described, id, memo);
  if (!found) return std::nullopt;
  return std::string(*found);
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
  const auto& elements = elementsOf(state_);
  if (elements.is_array()) {
    for (const auto& element : elements) {
      if (element.is_object() && stringView(element, "role") == "AXWindow" && element.contains("windowId") &&
          element["windowId"] == window["id"]) {
        return stringField(element, "id");
      }
    }
  }
  return WINDOW_ELEMENT_PREFIX + window["id"].dump();
}

// The number of "parent" links above an element, counting one to a parent that does not
// exist, at most MAX_DEPTH.
int AccessibilityTree::depth(std::string_view id, Memo<int>& memo) const {
  return answerUpTheChain<int>(
      memo, id, MAX_DEPTH,
      [&](std::string_view at) -> ChainStep<int> {
        const auto node = link(at);
        if (!node || !node->parent) return {0, {}};
        return {std::nullopt, *node->parent};
      },
      [](int above) { return std::min(MAX_DEPTH, above + 1); });
}

std::optional<std::string> AccessibilityTree::deepestElementUnder(Point point,
                                                                  const std::optional<std::string>& windowElement) const {
  const auto& elements = elementsOf(state_);
  if (!elements.is_array()) return std::nullopt;
  indexElements();
  Memo<WindowReach> windows;
  Memo<int> depths;
  std::optional<std::string_view> best;
  int bestDepth = -1;
  for (const auto& element : elements) {
    const auto id = element.is_object() ? stringView(element, "id") : std::nullopt;
    if (!id) continue;
    const auto& described = *find(*id);  // the first element listed with this id answers for it
    const auto box = rectFrom(valueAt(described, {"frame"}));
    if (!box || !box->contains(point)) continue;
    if (windowOf(described, *id, windows) != windowElement) continue;
    const int d = depth(*id, depths);
    if (d >= bestDepth) {  // among equals the one listed last, which is drawn on top
      best = id;
      bestDepth = d;
    }
  }
  if (!best) return std::nullopt;
  return std::string(*best);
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
    const auto deepest = deepestElementUnder(point, windowElement);
    return deepest ? deepest : windowElement;
  }
  return std::nullopt;
}

}  // namespace qh::sim
