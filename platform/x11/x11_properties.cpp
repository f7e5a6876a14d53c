#include "platform/x11/x11_properties.h"

#include <X11/Xatom.h>

#include <map>
#include <mutex>

namespace qh::platform::x11 {
namespace {

struct Property {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned char* data = nullptr;
  ~Property() {
    if (data) XFree(data);
  }
};

// The whole property (up to 1 MiB), or format 0 when there is none.
void readProperty(Display* dpy, Window window, const char* name, Property& p) {
  unsigned long remaining = 0;
  if (XGetWindowProperty(dpy, window, atom(dpy, name), 0, 1L << 18, False, AnyPropertyType, &p.type, &p.format,
                         &p.items, &remaining, &p.data) != Success) {
    p.format = 0;
  }
}

}  // namespace

Atom atom(Display* dpy, const char* name) {
  // Atoms are the server's, the same for every connection to it.
  static std::mutex mutex;
  static std::map<std::string, Atom> known;
  std::lock_guard lock(mutex);
  auto [it, inserted] = known.try_emplace(name, None);
  if (inserted) it->second = XInternAtom(dpy, name, False);
  return it->second;
}

std::vector<unsigned long> longProperty(Display* dpy, Window window, const char* name) {
  Property p;
  readProperty(dpy, window, name, p);
  if (p.format != 32 || !p.data) return {};
  const auto* items = reinterpret_cast<const unsigned long*>(p.data);
  return {items, items + p.items};
}

std::vector<std::string> textProperty(Display* dpy, Window window, const char* name) {
  Property p;
  readProperty(dpy, window, name, p);
  if (p.format != 8 || !p.data) return {};
  if (p.type != XA_STRING && p.type != atom(dpy, "UTF8_STRING")) return {};
  std::vector<std::string> parts;
  std::string current;
  for (unsigned long i = 0; i < p.items; ++i) {
    const char c = static_cast<char>(p.data[i]);
    if (c == '\0') {
      parts.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

std::optional<unsigned long> firstLong(Display* dpy, Window window, const char* name) {
  const auto items = longProperty(dpy, window, name);
  if (items.empty()) return std::nullopt;
  return items.front();
}

}  // namespace qh::platform::x11
