// The bus module's entry, and the X11 module's functions its code calls, forwarded to the
// X11 module through the host it was handed.
#include "platform/x11/bus/x11_bus_module.h"

#include "platform/x11/bus/x11_bus_code.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_properties.h"

namespace qh::platform::x11 {
namespace {

const BusHost* host = nullptr;

}  // namespace

Display* display() { return host->display(); }
Atom atom(xcb_connection_t* connection, const char* name) { return host->atom(connection, name); }
std::vector<ManagedWindow> managedWindows(xcb_connection_t* connection) { return host->managedWindows(connection); }

}  // namespace qh::platform::x11

extern "C" __attribute__((visibility("default"))) qh::platform::x11::BusServices* quillaven_bus_services(
    const qh::platform::x11::BusHost* host) {
  qh::platform::x11::host = host;
  return &qh::platform::x11::busServicesOfThisCode();
}
