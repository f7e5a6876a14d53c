#include "platform/x11/x11_managed_windows.h"

#include <algorithm>

#include "platform/x11/x11_properties.h"
#include "platform/x11/x11_window_descriptions.h"

namespace qh::platform::x11 {
namespace {

bool has(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool hasWmState(xcb_connection_t* connection, Window window) {
  const auto reply = takeReply(connection, xcb_get_property_reply,
                               xcb_get_property(connection, 0, static_cast<xcb_window_t>(window),
                                                static_cast<xcb_atom_t>(atom(connection, "WM_STATE")),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
  return reply && reply->type != XCB_NONE;
}

// The children of `window`, bottom to top; none when it is gone.
std::vector<Window> childrenOf(xcb_connection_t* connection, Window window) {
  const auto tree =
      takeReply(connection, xcb_query_tree_reply, xcb_query_tree(connection, static_cast<xcb_window_t>(window)));
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return std::vector<Window>(children, children + xcb_query_tree_children_length(tree.get()));
}

// The client inside a top-level window: the window itself or a child marked with
// "WM_STATE" by the manager; 0 for windows that belong to no client.
Window clientOf(xcb_connection_t* connection, Window topLevel) {
  if (hasWmState(connection, topLevel)) return topLevel;
  for (const Window child : childrenOf(connection, topLevel)) {
    if (hasWmState(connection, child)) return child;
  }
  return 0;
}

// Without the manager's stacking list: the clients found among the root's children (the
// manager's frames or the clients themselves), bottom to top. Rare, so asked one by one: a
// manager that keeps the list, as every one that follows the desktop conventions does,
// sets it empty while it manages no window, and then nothing is searched.
std::vector<Window> clientsAmongRootChildren(xcb_connection_t* connection) {
  std::vector<Window> clients;
  for (const Window topLevel : childrenOf(connection, rootWindow(connection))) {
    if (const Window client = clientOf(connection, topLevel)) clients.push_back(client);
  }
  return clients;
}

// The stacking list (or the fallback) and the active window, asked for together, then every
// window's description in one batch.
ListingScope::Listing readListing(xcb_connection_t* connection) {
  auto names = descriptionAtomNames();
  names.insert(names.end(), {"_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW", "WM_STATE"});
  internAtoms(connection, names);
  const Window root = rootWindow(connection);
  const auto stackingRequest = requestProperty(connection, root, atom(connection, "_NET_CLIENT_LIST_STACKING"));
  const auto activeRequest = requestProperty(connection, root, atom(connection, "_NET_ACTIVE_WINDOW"));
  const auto stacking = longListReply(connection, stackingRequest);
  const auto active = longReply(connection, activeRequest);
  ListingScope::Listing listing;
  listing.connection = connection;
  if (!active.empty() && active.front() != None) listing.active = static_cast<Window>(active.front());
  std::vector<Window> frontToBack =
      stacking ? std::vector<Window>(stacking->begin(), stacking->end()) : clientsAmongRootChildren(connection);
  std::reverse(frontToBack.begin(), frontToBack.end());
  listing.windows = PendingDescriptions(connection, frontToBack).collect();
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

const ListingScope::Listing* ListingScope::listing(xcb_connection_t* connection) {
  if (!innermostScope || !connection) return nullptr;
  auto& listing = innermostScope->listing_;
  if (!listing) listing = readListing(connection);
  return listing->connection == connection ? &*listing : nullptr;
}

std::vector<ManagedWindow> managedWindows(xcb_connection_t* connection) {
  if (!connection) return {};
  if (const auto* listing = ListingScope::listing(connection)) return listing->windows;
  return readListing(connection).windows;
}

std::optional<Window> activeWindow(xcb_connection_t* connection) {
  if (!connection) return std::nullopt;
  if (const auto* listing = ListingScope::listing(connection)) return listing->active;
  const auto active = firstLong(connection, rootWindow(connection), "_NET_ACTIVE_WINDOW");
  if (!active || *active == None) return std::nullopt;
  return static_cast<Window>(*active);
}

}  // namespace qh::platform::x11
