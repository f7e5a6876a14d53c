#include "platform/x11/x11_managed_windows.h"

#include <X11/Xutil.h>

#include <algorithm>

#include "platform/x11/x11_properties.h"

namespace qh::platform::x11 {
namespace {

bool has(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The names among `candidates` of the atoms a property lists, without asking the server
// for every atom's name.
std::vector<std::string> namesOf(Display* dpy, const std::vector<unsigned long>& atoms,
                                 std::initializer_list<const char*> candidates) {
  std::vector<std::string> names;
  for (const auto item : atoms) {
    for (const char* candidate : candidates) {
      if (atom(dpy, candidate) == item) names.emplace_back(candidate);
    }
  }
  return names;
}

bool hasWmState(Display* dpy, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(dpy, window, atom(dpy, "WM_STATE"), 0, 0, False, AnyPropertyType, &type,
                                        &format, &items, &remaining, &data) == Success &&
                     type != None;
  if (data) XFree(data);
  return found;
}

// The client inside a top-level window: the window itself or a child marked with
// "WM_STATE" by the manager; 0 for windows that belong to no client.
Window clientOf(Display* dpy, Window topLevel) {
  if (hasWmState(dpy, topLevel)) return topLevel;
  Window rootReturn = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window client = 0;
  if (XQueryTree(dpy, topLevel, &rootReturn, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !client; ++i) {
      if (hasWmState(dpy, children[i])) client = children[i];
    }
  }
  if (children) XFree(children);
  return client;
}

// The manager's stacking list, bottom to top; without one, the clients found among the
// root's children (the manager's frames or the clients themselves), also bottom to top.
std::vector<Window> stackingBottomToTop(Display* dpy) {
  const Window root = DefaultRootWindow(dpy);
  const auto stacking = longProperty(dpy, root, "_NET_CLIENT_LIST_STACKING");
  if (!stacking.empty()) return {stacking.begin(), stacking.end()};
  std::vector<Window> clients;
  Window rootReturn = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, root, &rootReturn, &parent, &children, &count)) return clients;
  for (unsigned i = 0; i < count; ++i) {
    if (const Window client = clientOf(dpy, children[i])) clients.push_back(client);
  }
  if (children) XFree(children);
  return clients;
}

ManagedWindow describe(Display* dpy, Window id) {
  ManagedWindow window;
  window.id = id;
  window.owner = windowOwner(dpy, id);
  const auto types = namesOf(dpy, longProperty(dpy, id, "_NET_WM_WINDOW_TYPE"),
                             {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK",
                              "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_UTILITY",
                              "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU",
                              "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG"});
  const auto states = namesOf(dpy, longProperty(dpy, id, "_NET_WM_STATE"),
                              {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_HIDDEN"});
  window.desktop = !types.empty() && types.front() == "_NET_WM_WINDOW_TYPE_DESKTOP";
  window.layer = windowLayer(types, states);
  window.hidden = has(states, "_NET_WM_STATE_HIDDEN");
  XWindowAttributes attributes;
  int x = 0, y = 0;
  Window child = 0;
  if (XGetWindowAttributes(dpy, id, &attributes) &&
      XTranslateCoordinates(dpy, id, attributes.root, 0, 0, &x, &y, &child)) {
    window.viewable = attributes.map_state == IsViewable;
    window.frame = Rect{double(x), double(y), double(attributes.width), double(attributes.height)};
  }
  return window;
}

}  // namespace

std::int64_t windowLayer(const std::vector<std::string>& types, const std::vector<std::string>& states) {
  const std::string kind = types.empty() ? "" : types.front();
  if (kind == "_NET_WM_WINDOW_TYPE_DOCK") return LAYER_DOCK;
  if (kind == "_NET_WM_WINDOW_TYPE_NOTIFICATION") return LAYER_NOTIFICATION;
  if (kind == "_NET_WM_WINDOW_TYPE_UTILITY" || kind == "_NET_WM_WINDOW_TYPE_TOOLBAR" ||
      kind == "_NET_WM_WINDOW_TYPE_MENU" || has(states, "_NET_WM_STATE_ABOVE")) {
    return LAYER_ABOVE;
  }
  return LAYER_NORMAL;
}

std::vector<ManagedWindow> managedWindows(Display* dpy) {
  std::vector<ManagedWindow> windows;
  if (!dpy) return windows;
  auto stacking = stackingBottomToTop(dpy);
  std::reverse(stacking.begin(), stacking.end());
  for (const Window id : stacking) windows.push_back(describe(dpy, id));
  return windows;
}

std::optional<Window> activeWindow(Display* dpy) {
  if (!dpy) return std::nullopt;
  const auto active = firstLong(dpy, DefaultRootWindow(dpy), "_NET_ACTIVE_WINDOW");
  if (!active || *active == None) return std::nullopt;
  return static_cast<Window>(*active);
}

}  // namespace qh::platform::x11
