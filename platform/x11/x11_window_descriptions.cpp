#include "platform/x11/x11_window_descriptions.h"


#include <algorithm>
#include <iterator>
#include <span>

#include "platform/x11/x11_properties.h"

namespace qh::platform::x11 {
namespace {

constexpr const char* TYPE_NAMES[] = {
    "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK",   "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_NORMAL",  "_NET_WM_WINDOW_TYPE_DIALOG"};
constexpr const char* STATE_NAMES[] = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_HIDDEN"};

// The names among `candidates` of the atoms a property lists, without asking the server
// for every atom's name.
std::vector<std::string> namesOf(xcb_connection_t* connection, const std::vector<unsigned long>& atoms,
                                 std::span<const char* const> candidates) {
  std::vector<std::string> names;
  for (const auto item : atoms) {
    for (const char* candidate : candidates) {
      if (atom(connection, candidate) == item) names.emplace_back(candidate);
    }
  }
  return names;
}

// The windows that name no process, whose clients' processes are asked for together.
std::vector<UnownedWindow> withoutProcess(std::vector<ManagedWindow>& windows) {
  std::vector<UnownedWindow> unowned;
  for (auto& window : windows) {
    if (!window.owner.pid) unowned.push_back({window.id, &window.owner});
  }
  return unowned;
}

}  // namespace

std::vector<const char*> descriptionAtomNames() {
  std::vector<const char*> names = {"_NET_WM_PID",         "_GTK_APPLICATION_ID", "WM_CLASS",
                                    "UTF8_STRING",         "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE"};
  names.insert(names.end(), std::begin(TYPE_NAMES), std::end(TYPE_NAMES));
  names.insert(names.end(), std::begin(STATE_NAMES), std::end(STATE_NAMES));
  return names;
}

PendingDescriptions::PendingDescriptions(xcb_connection_t* connection, const std::vector<Window>& ids) : connection_(connection) {
  internAtoms(connection, descriptionAtomNames());
  const auto root = static_cast<xcb_window_t>(rootWindow(connection));
  for (const Window id : ids) {
    const auto window = static_cast<xcb_window_t>(id);
    pending_.push_back({id, requestOwner(connection, id), requestProperty(connection, id, atom(connection, "_NET_WM_WINDOW_TYPE")),
                        requestProperty(connection, id, atom(connection, "_NET_WM_STATE")),
                        xcb_get_window_attributes(connection, window), xcb_get_geometry(connection, window),
                        xcb_translate_coordinates(connection, window, root, 0, 0)});
  }
}

// Replies left uncollected are dropped as they come, so that they pile up nowhere.
PendingDescriptions::~PendingDescriptions() {
  if (collected_) return;
  for (const auto& r : pending_) {
    for (const unsigned sequence : {r.owner.pid.sequence, r.owner.gtkApplicationId.sequence,
                                    r.owner.windowClass.sequence, r.types.sequence, r.states.sequence,
                                    r.attributes.sequence, r.geometry.sequence, r.origin.sequence}) {
      xcb_discard_reply(connection_, sequence);
    }
  }
}

std::vector<ManagedWindow> PendingDescriptions::collect() {
  collected_ = true;
  std::vector<ManagedWindow> windows;
  for (const auto& requests : pending_) {
    if (auto window = describe(requests)) windows.push_back(std::move(*window));
  }
  addClientProcesses(connection_, withoutProcess(windows));
  return windows;
}

// Every reply is taken, even after one told that the window is gone.
std::optional<ManagedWindow> PendingDescriptions::describe(const Requests& r) {
  ManagedWindow window;
  window.id = r.id;
  window.owner = ownerFromReplies(connection_, r.owner);
  const auto types = namesOf(connection_, longReply(connection_, r.types), TYPE_NAMES);
  const auto states = namesOf(connection_, longReply(connection_, r.states), STATE_NAMES);
  const auto attributes = takeReply(connection_, xcb_get_window_attributes_reply, r.attributes);
  const auto geometry = takeReply(connection_, xcb_get_geometry_reply, r.geometry);
  const auto origin = takeReply(connection_, xcb_translate_coordinates_reply, r.origin);
  if (!attributes || !geometry || !origin) return std::nullopt;
  window.desktop = !types.empty() && types.front() == "_NET_WM_WINDOW_TYPE_DESKTOP";
  window.layer = windowLayer(types, states);
  window.hidden = std::find(states.begin(), states.end(), "_NET_WM_STATE_HIDDEN") != states.end();
  window.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  window.frame = Rect{double(origin->dst_x), double(origin->dst_y), double(geometry->width), double(geometry->height)};
  return window;
}

}  // namespace qh::platform::x11
