// The person's input under a wlroots compositor, as far as a client can learn it: KDE's
// idle protocol tells, per seat, when a seat that has been still for a moment is used
// again. Every seat but the tool's is the person's; each return from idle there counts as
// one of the person's events. The protocol tells activity, not its kind: a key, a click,
// a scroll and a mere movement of the person's cursor all count, as system-defined
// events, the one counter that names no kind. Activity within the first moment after the
// following starts, and activity that never pauses for that moment, go unseen. No client
// is told the person's held modifiers or buttons: the buttons are reported up, and the
// modifiers, which the watcher needs, end the process as a missing service does.
#include "platform/input_state.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_tool_seat.h"

namespace qh::platform {
namespace {

// How long a seat must be still before its next use is reported: short, so that the
// person's input shortly after the action's start already counts.
constexpr std::uint32_t STILL_MS = 50;

void idle(void*, org_kde_kwin_idle_timeout*) {}
void resumed(void* data, org_kde_kwin_idle_timeout*) { ++*static_cast<std::uint32_t*>(data); }
const org_kde_kwin_idle_timeout_listener TIMEOUT_LISTENER{idle, resumed};

class WaylandInputState final : public InputState {
 public:
  std::uint64_t flags() override { waylandServiceMissing("reading of the keyboard and pointer state"); }

  std::uint32_t eventCount(CountedEvent type) override {
    return type == CountedEvent::systemDefined ? activity_ : 0;
  }
  bool buttonDown(MouseButton) override { return false; }
  bool secureInputEnabled() override { return false; }

  // Starts following the person's seats the first time; then takes in what the
  // compositor has sent.
  void catchUp() override {
    auto* connection = wayland::connection();
    if (!connection || !connection->idle) return;
    if (!following_) follow(*connection);
    wl_display_roundtrip(connection->display);
  }

 private:
  void follow(wayland::Connection& connection) {
    following_ = true;
    const auto* tool = wayland::toolSeat(connection);
    for (const auto& seat : connection.seats) {
      if (&seat == tool) continue;
      auto* timeout = org_kde_kwin_idle_get_idle_timeout(connection.idle, seat.seat, STILL_MS);
      org_kde_kwin_idle_timeout_add_listener(timeout, &TIMEOUT_LISTENER, &activity_);
    }
  }

  bool following_ = false;
  std::uint32_t activity_ = 0;
};

}  // namespace

InputState& waylandInputState() {
  static WaylandInputState instance;
  return instance;
}

}  // namespace qh::platform
