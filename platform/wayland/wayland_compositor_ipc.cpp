#include "platform/wayland/wayland_compositor_ipc.h"

#include <cstdlib>
#include <memory>

#include "platform/program_name.h"
#include "platform/wayland/wayland_sway_ipc.h"

namespace qh::platform::wayland {
namespace {

std::unique_ptr<CompositorIpc> findCompositorIpc() {
  const char* swaySocket = std::getenv("SWAYSOCK");
  if (swaySocket && *swaySocket) return swayIpc(swaySocket);
  return nullptr;
}

// A window that names no app belongs to its program, as on X11.
void nameByProgram(CompositorDesktop& desktop) {
  for (auto& window : desktop.windows) {
    if (!window.applicationId && window.pid) window.applicationId = programName(*window.pid);
  }
}

}  // namespace

CompositorIpc* compositorIpc() {
  static const std::unique_ptr<CompositorIpc> ipc = findCompositorIpc();
  return ipc.get();
}

std::optional<CompositorDesktop> readDesktop() {
  CompositorIpc* ipc = compositorIpc();
  auto desktop = ipc ? ipc->desktop() : std::nullopt;
  if (desktop) nameByProgram(*desktop);
  return desktop;
}

}  // namespace qh::platform::wayland
