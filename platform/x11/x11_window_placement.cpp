#include "platform/x11/x11_xcb_of.h"
#include "platform/x11/x11_window_placement.h"

#include <X11/Xlib-xcb.h>

#include <string>
#include <vector>

#include "platform/x11/x11_properties.h"
#include "platform/x11/x11_window_cover.h"

namespace qh::platform::x11 {
namespace {

// Xlib's description of the visual the server names, from what the connection learnt at
// its start.
Visual* visualOf(Display* dpy, xcb_visualid_t id) {
  const Screen* screen = DefaultScreenOfDisplay(dpy);
  for (int d = 0; d < screen->ndepths; ++d) {
    const Depth& depth = screen->depths[d];
    for (int v = 0; v < depth.nvisuals; ++v) {
      if (depth.visuals[v].visualid == id) return &depth.visuals[v];
    }
  }
  return nullptr;
}

struct ShapeRequests {
  xcb_get_window_attributes_cookie_t attributes;
  xcb_get_geometry_cookie_t geometry;
};

ShapeRequests requestShape(xcb_connection_t* connection, Window window) {
  const auto id = static_cast<xcb_window_t>(window);
  return {xcb_get_window_attributes(connection, id), xcb_get_geometry(connection, id)};
}

// The shape, and the area the window takes in its parent, border included.
struct ShapeAndArea {
  WindowShape shape;
  Rect area;
};

std::optional<ShapeAndArea> shapeReply(Display* dpy, const ShapeRequests& requests) {
  const auto attributes = takeReply(xcbOf(dpy), xcb_get_window_attributes_reply, requests.attributes);
  const auto geometry = takeReply(xcbOf(dpy), xcb_get_geometry_reply, requests.geometry);
  if (!attributes || !geometry) return std::nullopt;
  const int border = 2 * geometry->border_width;
  return ShapeAndArea{{visualOf(dpy, attributes->visual), geometry->depth, geometry->width, geometry->height,
                       attributes->map_state == XCB_MAP_STATE_VIEWABLE},
                      {double(geometry->x), double(geometry->y), double(geometry->width + border),
                       double(geometry->height + border)}};
}

using TreeReply = OwnedReply<xcb_query_tree_reply_t>;

TreeReply treeReply(Display* dpy, xcb_query_tree_cookie_t cookie) {
  return takeReply(xcbOf(dpy), xcb_query_tree_reply, cookie);
}

std::vector<Window> childrenOf(const xcb_query_tree_reply_t& tree) {
  const xcb_window_t* children = xcb_query_tree_children(&tree);
  return {children, children + xcb_query_tree_children_length(&tree)};
}

// The viewable areas of the root's children stacked above `topLevel` (frames, menus,
// tooltips, overlays alike), from replies asked for every child at once; none when
// `topLevel` is not among them (it went away meanwhile). Takes every reply.
std::optional<std::vector<Rect>> viewableAbove(Display* dpy, const std::vector<Window>& stack,
                                               const std::vector<ShapeRequests>& requests, Window topLevel) {
  std::vector<Rect> above;
  bool passed = false;
  for (std::size_t i = 0; i < stack.size(); ++i) {
    const auto child = shapeReply(dpy, requests[i]);
    if (passed && child && child->shape.viewable) above.push_back(child->area);
    passed = passed || stack[i] == topLevel;
  }
  if (!passed) return std::nullopt;
  return above;
}

// Up from the window, whose parent `tree` tells, to the child of the root that holds it (its
// frame under a window manager); none when a window on the way is gone.
std::optional<Window> topLevelOf(Display* dpy, Window window, TreeReply tree) {
  const Window root = DefaultRootWindow(dpy);
  while (tree && tree->parent != root) {
    window = tree->parent;
    tree = treeReply(dpy, xcb_query_tree(XGetXCBConnection(dpy), static_cast<xcb_window_t>(window)));
  }
  if (!tree) return std::nullopt;
  return window;
}

}  // namespace

std::optional<WindowShape> readShape(Display* dpy, Window window) {
  const auto shape = shapeReply(dpy, requestShape(XGetXCBConnection(dpy), window));
  if (!shape) return std::nullopt;
  return shape->shape;
}

// First round trip: the window, its place on the root, its parent, the root's children and
// the compositing manager's selection atom. Second: that selection's owner, the areas of all
// of the root's children, and the parent's own parent; a deeper window asks once more for
// each further level.
std::optional<WindowPlacement> readPlacement(Display* dpy, Window window) {
  xcb_connection_t* connection = XGetXCBConnection(dpy);
  const Window root = DefaultRootWindow(dpy);
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(dpy));
  const auto shapeRequests = requestShape(connection, window);
  const auto originRequest =
      xcb_translate_coordinates(connection, static_cast<xcb_window_t>(window), static_cast<xcb_window_t>(root), 0, 0);
  auto parentRequest = xcb_query_tree(connection, static_cast<xcb_window_t>(window));
  const auto stackRequest = xcb_query_tree(connection, static_cast<xcb_window_t>(root));
  const auto atomRequest =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(selection.size()), selection.c_str());

  const auto shape = shapeReply(dpy, shapeRequests);
  const auto origin = takeReply(xcbOf(dpy), xcb_translate_coordinates_reply, originRequest);
  auto parentTree = treeReply(dpy, parentRequest);
  const auto stackTree = treeReply(dpy, stackRequest);
  const auto atomAnswer = takeReply(xcbOf(dpy), xcb_intern_atom_reply, atomRequest);
  if (!shape || !origin || !parentTree || !stackTree) return std::nullopt;

  const auto ownerRequest =
      xcb_get_selection_owner(connection, atomAnswer ? atomAnswer->atom : xcb_atom_t{XCB_ATOM_NONE});
  const auto stack = childrenOf(*stackTree);
  std::vector<ShapeRequests> stackRequests;
  for (const Window child : stack) stackRequests.push_back(requestShape(connection, child));
  const auto topLevel = topLevelOf(dpy, window, std::move(parentTree));
  const auto above = topLevel ? viewableAbove(dpy, stack, stackRequests, *topLevel) : std::nullopt;
  const auto owner = takeReply(xcbOf(dpy), xcb_get_selection_owner_reply, ownerRequest);
  if (!topLevel) return std::nullopt;

  WindowPlacement placement;
  placement.shape = shape->shape;
  placement.compositing = owner && owner->owner != XCB_WINDOW_NONE;
  const Rect area{double(origin->dst_x), double(origin->dst_y), double(shape->shape.width),
                  double(shape->shape.height)};
  const int number = DefaultScreen(dpy);
  const Rect screen{0, 0, double(DisplayWidth(dpy, number)), double(DisplayHeight(dpy, number))};
  placement.uncoveredOnScreen = above && showsOnScreen(area, *above, screen);
  return placement;
}

}  // namespace qh::platform::x11
