// The person's input under a wlroots compositor. Where the process may read the kernel's
// event devices (the person's user in the `input` group), they tell everything: held
// modifiers, key presses, clicks, scrolls and held buttons of every keyboard and mouse
// (wayland_evdev_*). The tool's own virtual devices are no kernel devices, so they never
// count. The kernel keeps each device's events until catchUp reads them, so no thread is
// needed: the questions answer the state as of the last catchUp, which the watcher and the
// pointer guard call before each reading, and the watcher sleeps on the devices
// (followOnCaller).
//
// Otherwise only what a client can learn from the compositor: KDE's idle protocol tells,
// per seat, when a seat that has been still for a moment is used again. Every seat but the
// tool's is the person's; each return from idle there counts as one of the person's
// events. The protocol tells activity, not its kind: a key, a click, a scroll and a mere
// movement of the person's cursor all count, as system-defined events, the one counter
// that names no kind. Activity within the first moment after the following starts, and
// activity that never pauses for that moment, go unseen. No client is told the person's
// held modifiers or buttons: the buttons are reported up, and the modifiers, which the
// watcher needs, end the process as a missing service does, naming the devices.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/input_state.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_evdev_devices.h"
#include "platform/wayland/wayland_tool_seat.h"

namespace qh::platform {
namespace {

// How long a seat must be still before its next use is reported: short, so that the
// person's input shortly after the action's start already counts.
constexpr std::uint32_t STILL_MS = 50;

void idle(void*, org_kde_kwin_idle_timeout*) {}
void resumed(void* data, org_kde_kwin_idle_timeout*) { ++*static_cast<std::uint32_t*>(data); }
const org_kde_kwin_idle_timeout_listener TIMEOUT_LISTENER{idle, resumed};

// Where the event devices are: QUILLAVEN_INPUT_DEVICES names another directory, whose
// event* files stand in for them (the tests' recorded input).
std::string deviceDirectory() {
  const char* directory = std::getenv("QUILLAVEN_INPUT_DEVICES");
  return directory && *directory ? directory : "/dev/input";
}

class WaylandInputState final : public InputState {
 public:
  std::uint64_t flags() override {
    if (auto* devices = evdev()) return devices->input().flags();
    waylandServiceMissing(("readable input device in " + deviceDirectory() +
                           " (reading the keyboard needs the input group)").c_str());
  }

  std::uint32_t eventCount(CountedEvent type) override {
    if (auto* devices = evdev()) return devices->input().count(type);
    return type == CountedEvent::systemDefined ? activity_ : 0;
  }
  bool buttonDown(MouseButton button) override {
    if (auto* devices = evdev()) return devices->input().buttonDown(button);
    return false;
  }
  bool secureInputEnabled() override { return false; }

  int followOnCaller() override {
    auto* devices = evdev();
    return devices ? devices->readable() : -1;
  }

  // Reads what the devices have; without them, starts following the person's seats the
  // first time, then takes in what the compositor has sent.
  void catchUp() override {
    if (auto* devices = evdev()) {
      devices->takeIn();
      return;
    }
    auto* connection = wayland::connection();
    if (!connection || !connection->idle) return;
    if (!following_) follow(*connection);
    wl_display_roundtrip(connection->display);
  }

 private:
  // The readable event devices, opened on the first question; null when there is none.
  wayland::EvdevDevices* evdev() {
    if (!devicesOpened_) {
      devicesOpened_ = true;
      devices_ = std::make_unique<wayland::EvdevDevices>(deviceDirectory());
      if (devices_->empty()) devices_.reset();
    }
    return devices_.get();
  }

  void follow(wayland::Connection& connection) {
    following_ = true;
    const auto* tool = wayland::toolSeat(connection);
    for (const auto& seat : connection.seats) {
      if (&seat == tool) continue;
      auto* timeout = org_kde_kwin_idle_get_idle_timeout(connection.idle, seat.seat, STILL_MS);
      org_kde_kwin_idle_timeout_add_listener(timeout, &TIMEOUT_LISTENER, &activity_);
    }
  }

  bool devicesOpened_ = false;
  std::unique_ptr<wayland::EvdevDevices> devices_;
  bool following_ = false;
  std::uint32_t activity_ = 0;
};

}  // namespace

InputState& waylandInputState() {
  static WaylandInputState instance;
  return instance;
}

}  // namespace qh::platform
