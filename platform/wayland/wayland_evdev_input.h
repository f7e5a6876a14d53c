#pragma once
// The person's input as the kernel's event devices report it (struct input_event, read
// from /dev/input/event*): below the compositor, so every key, button and wheel of every
// keyboard and mouse, whatever window it goes to and whatever the compositor does with
// it. The held modifiers are derived from the keys held down, the counters from presses.
// Nothing here reads a device, so the reading is tested with recorded streams.
#include <linux/input.h>

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/input_state.h"

namespace qh::platform::wayland {

using HeldKeys = std::bitset<KEY_CNT>;

class EvdevInput {
 public:
  // One event of device `device` (any number that names it while it is open).
  void apply(int device, const input_event& event);
  // The keys and buttons of `device` found down without an event: when the device is
  // opened, and after the kernel dropped events it had no room for.
  void setHeldKeys(int device, const HeldKeys& keys);
  // The device is gone (unplugged): what it held is up.
  void forget(int device);

  std::uint64_t flags() const;
  std::uint32_t count(CountedEvent type) const { return counts_[static_cast<std::size_t>(type)]; }
  bool buttonDown(MouseButton button) const;

 private:
  void key(int device, unsigned code, int value);
  void bump(CountedEvent type) { ++counts_[static_cast<std::size_t>(type)]; }  // wraps at 2^32

  std::map<int, HeldKeys> held_;
  // Devices whose events since a drop are incomplete: ignored up to the next report.
  std::map<int, bool> dropping_;
  std::array<std::uint32_t, 6> counts_{};  // by CountedEvent
};

// Cuts a device's byte stream into events. A device hands out whole events; a pipe that
// stands in for one may not, so a partial event waits for the rest.
class EvdevStream {
 public:
  void feed(const char* bytes, std::size_t size, const std::function<void(const input_event&)>& event);

 private:
  std::string partial_;
};

}  // namespace qh::platform::wayland
