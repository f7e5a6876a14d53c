#include "platform/x11/x11_window_cover.h"

#include <algorithm>
#include <optional>

namespace qh::platform::x11 {
namespace {

// The children of `parent`, bottom to top, and its own parent.
struct Tree {
  Window parent = 0;
  std::vector<Window> children;
};

std::optional<Tree> queryTree(Display* dpy, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return std::nullopt;
  Tree tree{parent, {children, children + count}};
  if (children) XFree(children);
  return tree;
}

// The child of the root that holds `window` (its frame under a window manager), or 0.
Window topLevelOf(Display* dpy, Window window, Window root) {
  for (;;) {
    const auto tree = queryTree(dpy, window);
    if (!tree) return 0;
    if (tree->parent == root) return window;
    window = tree->parent;
  }
}

std::optional<Rect> viewableArea(Display* dpy, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.map_state != IsViewable) return std::nullopt;
  const int border = 2 * attributes.border_width;
  return Rect{double(attributes.x), double(attributes.y), double(attributes.width + border),
              double(attributes.height + border)};
}

}  // namespace

bool showsOnScreen(const Rect& window, const std::vector<Rect>& above, const Rect& screen) {
  const bool inside = window.x >= screen.x && window.y >= screen.y &&
                      window.x + window.width <= screen.x + screen.width &&
                      window.y + window.height <= screen.y + screen.height;
  return inside && std::none_of(above.begin(), above.end(), [&](const Rect& r) { return r.intersects(window); });
}

bool uncoveredOnScreen(Display* dpy, Window window) {
  const Window root = DefaultRootWindow(dpy);
  XWindowAttributes attributes;
  int x = 0, y = 0;
  Window child = 0;
  if (!XGetWindowAttributes(dpy, window, &attributes) ||
      !XTranslateCoordinates(dpy, window, root, 0, 0, &x, &y, &child)) {
    return false;
  }
  const Window topLevel = topLevelOf(dpy, window, root);
  const auto stack = queryTree(dpy, root);
  if (!topLevel || !stack) return false;
  auto it = std::find(stack->children.begin(), stack->children.end(), topLevel);
  if (it == stack->children.end()) return false;
  std::vector<Rect> above;
  for (++it; it != stack->children.end(); ++it) {
    if (const auto area = viewableArea(dpy, *it)) above.push_back(*area);
  }
  const Rect area{double(x), double(y), double(attributes.width), double(attributes.height)};
  const Rect screen{0, 0, double(DisplayWidth(dpy, DefaultScreen(dpy))), double(DisplayHeight(dpy, DefaultScreen(dpy)))};
  return showsOnScreen(area, above, screen);
}

}  // namespace qh::platform::x11
