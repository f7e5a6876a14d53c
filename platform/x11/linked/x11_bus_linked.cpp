// The bus services of a program that links the whole backend in (the test programs): they
// are part of the program, so there is nothing to load. The executable's X11 module uses
// platform/x11/x11_bus_loader.cpp instead.
#include "platform/x11/bus/x11_bus_code.h"

namespace qh::platform::x11 {

BusServices* busServices() { return &busServicesOfThisCode(); }
BusServices* loadedBusServices() { return &busServicesOfThisCode(); }

}  // namespace qh::platform::x11
