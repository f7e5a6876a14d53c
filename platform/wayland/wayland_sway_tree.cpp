#include "platform/wayland/wayland_sway_tree.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/strict_json.h"
#include "platform/wayland/wayland_desktop.h"

namespace qh::platform::wayland {
namespace {

using nlohmann::json;

// The output and workspace sway keeps the scratchpad in.
constexpr const char* SCRATCHPAD_OUTPUT = "__i3";

// Where a window lies in sway's stack. Floating windows lie over tiled ones, and a
// fullscreen window over its workspace (or, fullscreen on every output, over all); while
// one is fullscreen, the floating windows sway still shows are its dialogs, over it.
enum class Layer { fullscreen, floating, tiled };

struct Placed {
  CompositorWindow window;
  Layer layer;
};

const json* member(const json& node, const char* key) {
  if (!node.is_object()) return nullptr;
  const auto it = node.find(key);
  return it == node.end() ? nullptr : &*it;
}

std::string text(const json& node, const char* key) {
  const json* value = member(node, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

std::optional<std::int64_t> integer(const json& node, const char* key, std::int64_t min, std::int64_t max) {
  const json* value = member(node, key);
  return value ? wholeNumber(*value, min, max) : std::nullopt;
}

std::optional<Rect> rectAt(const json& node, const char* key) {
  StrictObject object(node);
  auto rect = object.requiredObject(key);
  const Rect r{rect.requiredNumber("x"), rect.requiredNumber("y"), rect.requiredNumber("width"),
               rect.requiredNumber("height")};
  if (!object.ok() || !rect.ok()) return std::nullopt;
  return r;
}

std::vector<const json*> children(const json& node, const char* key) {
  std::vector<const json*> found;
  const json* list = member(node, key);
  if (!list || !list->is_array()) return found;
  for (const auto& child : *list) found.push_back(&child);
  return found;
}

// The children under `key` in focus order: those the node's focus list names, the most
// recently focused first, then the rest as listed.
std::vector<const json*> byFocus(const json& node, const char* key) {
  auto list = children(node, key);
  std::vector<std::int64_t> focus;
  for (const json* id : children(node, "focus")) focus.push_back(wholeNumber(*id, 0, INT64_MAX).value_or(-1));
  const auto rank = [&focus](const json* child) {
    const auto id = integer(*child, "id", 0, INT64_MAX);
    const auto at = id ? std::find(focus.begin(), focus.end(), *id) : focus.end();
    return at - focus.begin();
  };
  std::stable_sort(list.begin(), list.end(), [&rank](const json* a, const json* b) { return rank(a) < rank(b); });
  return list;
}

// app_id for a Wayland client, the class for an X client; an empty name is none.
std::optional<std::string> applicationId(const json& node) {
  std::string id;
  if (text(node, "shell") == "xwayland") {
    if (const json* properties = member(node, "window_properties")) id = text(*properties, "class");
  } else {
    id = text(node, "app_id");
  }
  if (id.empty()) return std::nullopt;
  return id;
}

// The client's area: window_rect lies inside rect, relative to it. The decoration is rect
// with the title bar above it (deco_rect's height; none for a window without one).
std::optional<CompositorWindow> windowOf(const json& node) {
  const auto id = integer(node, "id", 0, UINT32_MAX);
  const auto rect = rectAt(node, "rect");
  const auto content = rectAt(node, "window_rect");
  const auto title = rectAt(node, "deco_rect");
  if (!id || !rect || !content) return std::nullopt;
  CompositorWindow window;
  window.id = static_cast<std::uint32_t>(*id);
  if (const auto pid = integer(node, "pid", 1, INT32_MAX)) window.pid = static_cast<std::int32_t>(*pid);
  window.applicationId = applicationId(node);
  window.frame = {rect->x + content->x, rect->y + content->y, content->width, content->height};
  const double titleHeight = title ? title->height : 0;
  window.outerFrame = {rect->x, rect->y - titleHeight, rect->width, rect->height + titleHeight};
  const json* visible = member(node, "visible");
  window.visible = visible && visible->is_boolean() && visible->get<bool>();
  return window;
}

// A node that shows a client: sway describes a view's shell ("xdg_shell", "xwayland").
bool isWindow(const json& node) { return member(node, "shell") != nullptr; }

// Fullscreen on its workspace (1) or on every output (2).
Layer layerWithin(const json& node, Layer outer) {
  return integer(node, "fullscreen_mode", 1, 2) ? Layer::fullscreen : outer;
}

// The windows at and below `node`, in focus order, each with the layer it lies in.
void collectWindows(const json& node, Layer outer, std::vector<Placed>& into) {
  const Layer layer = layerWithin(node, outer);
  if (isWindow(node)) {
    if (auto window = windowOf(node)) into.push_back({std::move(*window), layer});
    return;
  }
  for (const json* child : byFocus(node, "nodes")) collectWindows(*child, layer, into);
}

class Stacking {
 public:
  void addWorkspace(const json& workspace, bool scratchpad) {
    // Later floating windows lie over earlier ones: each group is put in front of those before.
    for (const json* floating : children(workspace, "floating_nodes")) {
      std::vector<Placed> group;
      collectWindows(*floating, Layer::floating, group);
      add(std::move(group), scratchpad, true);
    }
    std::vector<Placed> tiled;
    for (const json* child : byFocus(workspace, "nodes")) collectWindows(*child, Layer::tiled, tiled);
    add(std::move(tiled), scratchpad, false);
  }

  std::vector<CompositorWindow> frontToBack() && {
    std::vector<CompositorWindow> all;
    for (auto* layer : {&floating_, &fullscreen_, &tiled_, &notShown_}) {
      for (auto& window : *layer) all.push_back(std::move(window));
    }
    return all;
  }

 private:
  void add(std::vector<Placed> windows, bool scratchpad, bool inFront) {
    std::vector<CompositorWindow> floating;
    for (auto& [window, layer] : windows) {
      window.hidden = scratchpad;
      if (scratchpad) window.visible = false;
      if (!window.visible) notShown_.push_back(std::move(window));
      else if (layer == Layer::fullscreen) fullscreen_.push_back(std::move(window));
      else if (layer == Layer::floating) floating.push_back(std::move(window));
      else tiled_.push_back(std::move(window));
    }
    if (inFront) floating_.insert(floating_.begin(), floating.begin(), floating.end());
  }

  std::vector<CompositorWindow> floating_, fullscreen_, tiled_, notShown_;
};

std::optional<std::uint32_t> personFocus(const json& seats) {
  if (!seats.is_array() || seats.empty()) return std::nullopt;
  const json* seat = &seats.front();
  for (const auto& candidate : seats) {
    if (text(candidate, "name") == PERSON_SEAT) seat = &candidate;
  }
  const auto focus = integer(*seat, "focus", 0, UINT32_MAX);
  if (!focus) return std::nullopt;
  return static_cast<std::uint32_t>(*focus);
}

// Each seat's focus, where a window has it.
std::map<std::string, std::uint32_t> seatFocus(const json& seats) {
  std::map<std::string, std::uint32_t> focus;
  if (!seats.is_array()) return focus;
  for (const auto& seat : seats) {
    if (const auto window = integer(seat, "focus", 1, UINT32_MAX)) focus[text(seat, "name")] = static_cast<std::uint32_t>(*window);
  }
  return focus;
}

// sway shows a focus of 0 on every seat while a client inhibits the input (swaylock does);
// an empty workspace with the focus still has its own number.
bool everySeatUnfocused(const json& seats) {
  if (!seats.is_array() || seats.empty()) return false;
  return std::all_of(seats.begin(), seats.end(),
                     [](const json& seat) { return integer(seat, "focus", 0, UINT32_MAX) == 0; });
}

}  // namespace

CompositorDesktop swayDesktop(const nlohmann::json& tree, const nlohmann::json& seats) {
  CompositorDesktop desktop;
  Stacking stacking;
  for (const json* output : children(tree, "nodes")) {
    const std::string name = text(*output, "name");
    const bool scratchpad = name == SCRATCHPAD_OUTPUT;
    if (const auto frame = rectAt(*output, "rect"); frame && !scratchpad) desktop.outputs.push_back({name, *frame});
    for (const json* workspace : children(*output, "nodes")) stacking.addWorkspace(*workspace, scratchpad);
  }
  desktop.windows = std::move(stacking).frontToBack();
  if (const auto focus = personFocus(seats); focus && windowWithId(desktop, *focus)) desktop.focusedWindow = focus;
  desktop.seatFocus = seatFocus(seats);
  desktop.inputTakenFromEverySeat = everySeatUnfocused(seats);
  return desktop;
}

}  // namespace qh::platform::wayland
