#include "platform/x11/x11_managed_windows.h"

#include <X11/Xutil.h>

#include <algorithm>

#include "platform/x11/x11_properties.h"
#include "platform/x11/x11_window_descriptions.h"

namespace qh::platform::x11 {
namespace {

bool has(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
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

// Without the manager's stacking list: the clients found among the root's children (the
// manager's frames or the clients themselves), bottom to top. Rare, so asked one by one: a
// manager that keeps the list, as every one that follows the desktop conventions does,
// sets it empty while it manages no window, and then nothing is searched.
std::vector<Window> clientsAmongRootChildren(Display* dpy) {
  const Window root = DefaultRootWindow(dpy);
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

// The stacking list (or the fallback) and the active window, asked for together, then every
// window's description in one batch.
ListingScope::Listing readListing(Display* dpy) {
  auto names = descriptionAtomNames();
  names.insert(names.end(), {"_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW", "WM_STATE"});
  internAtoms(dpy, names);
  const Window root = DefaultRootWindow(dpy);
  const auto stackingRequest = requestProperty(dpy, root, atom(dpy, "_NET_CLIENT_LIST_STACKING"));
  const auto activeRequest = requestProperty(dpy, root, atom(dpy, "_NET_ACTIVE_WINDOW"));
  const auto stacking = longListReply(dpy, stackingRequest);
  const auto active = longReply(dpy, activeRequest);
  ListingScope::Listing listing;
  listing.dpy = dpy;
  if (!active.empty() && active.front() != None) listing.active = static_cast<Window>(active.front());
  std::vector<Window> frontToBack =
      stacking ? std::vector<Window>(stacking->begin(), stacking->end()) : clientsAmongRootChildren(dpy);
  std::reverse(frontToBack.begin(), frontToBack.end());
  listing.windows = PendingDescriptions(dpy, frontToBack).collect();
  return listing;
}

thread_local ListingScope* innermostScope = nullptr;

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

ListingScope::ListingScope() : outer_(innermostScope) { innermostScope = this; }

ListingScope::~ListingScope() { innermostScope = outer_; }

const ListingScope::Listing* ListingScope::listing(Display* dpy) {
  if (!innermostScope) return nullptr;
  auto& listing = innermostScope->listing_;
  if (!listing) listing = readListing(dpy);
  return listing->dpy == dpy ? &*listing : nullptr;
}

std::vector<ManagedWindow> managedWindows(Display* dpy) {
  if (!dpy) return {};
  if (const auto* listing = ListingScope::listing(dpy)) return listing->windows;
  return readListing(dpy).windows;
}

std::optional<Window> activeWindow(Display* dpy) {
  if (!dpy) return std::nullopt;
  if (const auto* listing = ListingScope::listing(dpy)) return listing->active;
  const auto active = firstLong(dpy, DefaultRootWindow(dpy), "_NET_ACTIVE_WINDOW");
  if (!active || *active == None) return std::nullopt;
  return static_cast<Window>(*active);
}

}  // namespace qh::platform::x11
