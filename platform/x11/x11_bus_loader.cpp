// The bus services of the executable's X11 module: a second module in the same directory
// (quillaven-helper-x11-bus.so), loaded on the first call that needs the desktop's buses.
// Without it, or when it does not load, every answer is the one for an unreachable bus.
#include <dlfcn.h>

#include <atomic>
#include <string>

#include "platform/x11/bus/x11_bus_module.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_properties.h"

namespace qh::platform::x11 {
namespace {

constexpr const char* MODULE_NAME = "quillaven-helper-x11-bus.so";

std::atomic<BusServices*> loaded{nullptr};

// This module's own directory, or nothing when the system cannot say (never the current
// directory: the module is loaded by its full path).
std::string moduleDirectory() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&moduleDirectory), &info) || !info.dli_fname) return {};
  const std::string self = info.dli_fname;
  const auto slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

BusServices* load() {
  static const BusHost host{&display, &atom, &managedWindows};
  const auto directory = moduleDirectory();
  if (directory.empty()) return nullptr;
  // Lazy binding, as for the X11 module: the tests load both with LD_BIND_NOW=1 as well.
  void* module = dlopen((directory + "/" + MODULE_NAME).c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!module) return nullptr;
  using Entry = BusServices* (*)(const BusHost*);
  const auto entry = reinterpret_cast<Entry>(dlsym(module, QH_BUS_SERVICES_SYMBOL));
  BusServices* services = entry ? entry(&host) : nullptr;
  loaded.store(services);
  return services;
}

}  // namespace

BusServices* busServices() {
  static BusServices* const services = load();
  return services;
}

BusServices* loadedBusServices() { return loaded.load(); }

}  // namespace qh::platform::x11
