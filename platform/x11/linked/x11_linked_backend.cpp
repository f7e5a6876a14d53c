// The backend of a program that links the whole X11 backend in (the test programs): its
// table is part of the program, so there is nothing to load. The executable uses
// platform/module/backend_module_loader.cpp instead.
#include "platform/x11/x11_backend.h"

namespace qh::platform {

const BackendTable& backendTable() { return x11BackendTable(); }

}  // namespace qh::platform
