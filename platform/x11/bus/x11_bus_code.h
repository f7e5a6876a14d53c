#pragma once
// The bus services' own instance, for the two places that hand it out: the bus module's
// entry (platform/x11/bus/) and, in programs that link the backend in,
// platform/x11/linked/x11_bus_linked.cpp. Everything else reaches it through busServices().
#include "platform/x11/bus/x11_bus_services.h"

namespace qh::platform::x11 {

BusServices& busServicesOfThisCode();

}  // namespace qh::platform::x11
