#pragma once
// The seam between the executable's X11 module and its bus module. The bus code needs a
// few of the X11 module's own functions (the shared X connection, atoms, the managed
// windows); the X11 module hands them over as it loads the bus module, so that both use
// one connection and one view of the windows, while neither exports anything else.
#include <X11/Xlib.h>

#include <vector>

#include "platform/x11/bus/x11_bus_services.h"
#include "platform/x11/x11_managed_windows.h"

namespace qh::platform::x11 {

struct BusHost {
  Display* (*display)();
  Atom (*atom)(xcb_connection_t* connection, const char* name);
  std::vector<ManagedWindow> (*managedWindows)(xcb_connection_t* connection);
};

}  // namespace qh::platform::x11

// The one name the bus module exports: BusServices* quillaven_bus_services(const BusHost*).
#define QH_BUS_SERVICES_SYMBOL "quillaven_bus_services"
