// What a wlroots compositor lets this process do. Recording the screen needs the
// compositor's screen copy (wlr-screencopy), which it offers every client or none, and its
// IPC, without which no window can be found to record. Posting input needs the
// compositor's virtual pointers and keyboards, the tool's own seat to put them on
// (wayland_tool_seat.h), and the IPC, which tells where the windows are and which is in
// front before every event.
// The system version is that of the newest system the tool knows, since every capability
// the tool gates on a version is answered by the compositor's globals instead.
#include "platform/system.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wayland_compositor_ipc.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_tool_seat.h"

namespace qh::platform {
namespace {

bool screenCopyOffered() {
  if (!wayland::compositorIpc()) return false;
  const auto* connection = wayland::connection();
  return connection && connection->screencopy && connection->shm;
}

class WaylandSystem final : public System {
 public:
  SystemVersion version() override { return {15, 0, 0}; }
  bool preflightPostEventAccess() override { return wayland::compositorIpc() && wayland::inputOffered(); }
  bool preflightScreenCaptureAccess() override { return screenCopyOffered(); }
  // Nobody is asked: the answer is whether capture works.
  bool requestScreenCaptureAccess() override { return screenCopyOffered(); }
};

}  // namespace

System& waylandSystem() {
  static WaylandSystem instance;
  return instance;
}

}  // namespace qh::platform
