// The backend of a program that links the whole Wayland backend in (its unit tests): its
// table is part of the program, so there is nothing to load. The executable uses
// platform/module/backend_module_loader.cpp instead.
#include "platform/wayland/wayland_backend.h"

namespace qh::platform {

const BackendTable& backendTable() { return waylandBackendTable(); }

}  // namespace qh::platform
