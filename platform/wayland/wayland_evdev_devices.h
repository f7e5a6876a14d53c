#pragma once
// The kernel's event devices this process may read, followed together: one descriptor
// (an epoll set) becomes readable when any of them has events, and takeIn reads them all
// without waiting into one EvdevInput. Reading an event device needs membership of its
// group (`input` on Debian); a device the process may not open is left out.
#include <map>
#include <string>

#include "platform/wayland/wayland_evdev_input.h"

namespace qh::platform::wayland {

class EvdevDevices {
 public:
  // Opens every `event*` file of `directory` that opens for reading, and reads which of
  // their keys and buttons are down.
  explicit EvdevDevices(const std::string& directory);
  ~EvdevDevices();
  EvdevDevices(const EvdevDevices&) = delete;
  EvdevDevices& operator=(const EvdevDevices&) = delete;

  bool empty() const { return devices_.empty(); }
  // Readable when a device has events waiting (or has gone).
  int readable() const { return epoll_; }
  // Applies every event that has arrived; a device that has gone is dropped.
  void takeIn();
  const EvdevInput& input() const { return input_; }

 private:
  void open(const std::string& path);
  void readDevice(int fd);
  void close(int fd);

  int epoll_ = -1;
  std::map<int, EvdevStream> devices_;  // by descriptor, which also names the device
  EvdevInput input_;
};

}  // namespace qh::platform::wayland
