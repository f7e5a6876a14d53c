#include "platform/x11/x11_properties.h"

#include <X11/Xatom.h>

#include <cstring>
#include <map>
#include <mutex>

namespace qh::platform::x11 {
namespace {

// Atoms are the server's, the same for every connection to it.
std::mutex atomsMutex;
std::map<std::string, Atom> knownAtoms;
// The screen each connection was opened on, where it is not the first.
std::map<xcb_connection_t*, int> defaultScreens;

OwnedReply<xcb_get_property_reply_t> propertyReply(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
  return takeReply(connection, xcb_get_property_reply, cookie);
}

xcb_intern_atom_cookie_t requestAtom(xcb_connection_t* connection, const char* name) {
  return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

Atom atomReply(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
  const auto reply = takeReply(connection, xcb_intern_atom_reply, cookie);
  return reply ? reply->atom : None;
}

}  // namespace

void setDefaultScreen(xcb_connection_t* connection, int screen) {
  std::lock_guard lock(atomsMutex);
  defaultScreens[connection] = screen;
}

Window rootWindow(xcb_connection_t* connection) {
  int screen = 0;
  {
    std::lock_guard lock(atomsMutex);
    const auto known = defaultScreens.find(connection);
    if (known != defaultScreens.end()) screen = known->second;
  }
  auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (; roots.rem > 1 && screen > 0; --screen) xcb_screen_next(&roots);
  return roots.rem ? roots.data->root : None;
}

Atom atom(xcb_connection_t* connection, const char* name) {
  if (!connection) return None;
  std::lock_guard lock(atomsMutex);
  const auto known = knownAtoms.find(name);
  if (known != knownAtoms.end()) return known->second;
  const Atom found = atomReply(connection, requestAtom(connection, name));
  if (found != None) knownAtoms.emplace(name, found);
  return found;
}

void internAtoms(xcb_connection_t* connection, const std::vector<const char*>& names) {
  if (!connection) return;
  std::lock_guard lock(atomsMutex);
  std::vector<std::pair<const char*, xcb_intern_atom_cookie_t>> asked;
  for (const char* name : names) {
    if (!knownAtoms.contains(name)) asked.emplace_back(name, requestAtom(connection, name));
  }
  for (const auto& [name, cookie] : asked) {
    if (const Atom found = atomReply(connection, cookie); found != None) knownAtoms.emplace(name, found);
  }
}

xcb_get_property_cookie_t requestProperty(xcb_connection_t* connection, Window window, Atom property) {
  return xcb_get_property(connection, 0, static_cast<xcb_window_t>(window), static_cast<xcb_atom_t>(property),
                          XCB_GET_PROPERTY_TYPE_ANY, 0, 1U << 18);
}

std::optional<std::vector<unsigned long>> longListReply(xcb_connection_t* connection,
                                                        xcb_get_property_cookie_t cookie) {
  const auto reply = propertyReply(connection, cookie);
  if (!reply || reply->format != 32) return std::nullopt;
  const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
  return std::vector<unsigned long>(items, items + count);
}

std::vector<unsigned long> longReply(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
  return longListReply(connection, cookie).value_or(std::vector<unsigned long>{});
}

std::vector<std::string> textReply(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
  const auto reply = propertyReply(connection, cookie);
  if (!reply || reply->format != 8) return {};
  if (reply->type != XA_STRING && reply->type != atom(connection, "UTF8_STRING")) return {};
  const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
  const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
  std::vector<std::string> parts;
  std::string current;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == '\0') {
      parts.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(text[i]);
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

std::vector<unsigned long> longProperty(xcb_connection_t* connection, Window window, const char* name) {
  if (!connection) return {};
  return longReply(connection, requestProperty(connection, window, atom(connection, name)));
}

std::optional<unsigned long> firstLong(xcb_connection_t* connection, Window window, const char* name) {
  const auto items = longProperty(connection, window, name);
  if (items.empty()) return std::nullopt;
  return items.front();
}

}  // namespace qh::platform::x11
