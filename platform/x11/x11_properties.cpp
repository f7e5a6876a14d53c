#include "platform/x11/x11_properties.h"

#include <X11/Xatom.h>

#include <map>
#include <mutex>

namespace qh::platform::x11 {
namespace {

// Atoms are the server's, the same for every connection to it.
std::mutex atomsMutex;
std::map<std::string, Atom> knownAtoms;

OwnedReply<xcb_get_property_reply_t> propertyReply(Display* dpy, xcb_get_property_cookie_t cookie) {
  return takeReply(dpy, xcb_get_property_reply, cookie);
}

}  // namespace

Atom atom(Display* dpy, const char* name) {
  std::lock_guard lock(atomsMutex);
  auto [it, inserted] = knownAtoms.try_emplace(name, None);
  if (inserted) it->second = XInternAtom(dpy, name, False);
  return it->second;
}

void internAtoms(Display* dpy, const std::vector<const char*>& names) {
  std::lock_guard lock(atomsMutex);
  std::vector<char*> missing;
  for (const char* name : names) {
    if (!knownAtoms.contains(name)) missing.push_back(const_cast<char*>(name));
  }
  if (missing.empty()) return;
  std::vector<Atom> atoms(missing.size(), None);
  if (!XInternAtoms(dpy, missing.data(), static_cast<int>(missing.size()), False, atoms.data())) return;
  for (std::size_t i = 0; i < missing.size(); ++i) knownAtoms.emplace(missing[i], atoms[i]);
}

xcb_get_property_cookie_t requestProperty(Display* dpy, Window window, Atom property) {
  return xcb_get_property(XGetXCBConnection(dpy), 0, static_cast<xcb_window_t>(window),
                          static_cast<xcb_atom_t>(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1U << 18);
}

std::optional<std::vector<unsigned long>> longListReply(Display* dpy, xcb_get_property_cookie_t cookie) {
  const auto reply = propertyReply(dpy, cookie);
  if (!reply || reply->format != 32) return std::nullopt;
  const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
  return std::vector<unsigned long>(items, items + count);
}

std::vector<unsigned long> longReply(Display* dpy, xcb_get_property_cookie_t cookie) {
  return longListReply(dpy, cookie).value_or(std::vector<unsigned long>{});
}

std::vector<std::string> textReply(Display* dpy, xcb_get_property_cookie_t cookie) {
  const auto reply = propertyReply(dpy, cookie);
  if (!reply || reply->format != 8) return {};
  if (reply->type != XA_STRING && reply->type != atom(dpy, "UTF8_STRING")) return {};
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

std::vector<unsigned long> longProperty(Display* dpy, Window window, const char* name) {
  return longReply(dpy, requestProperty(dpy, window, atom(dpy, name)));
}

std::optional<unsigned long> firstLong(Display* dpy, Window window, const char* name) {
  const auto items = longProperty(dpy, window, name);
  if (items.empty()) return std::nullopt;
  return items.front();
}

}  // namespace qh::platform::x11
