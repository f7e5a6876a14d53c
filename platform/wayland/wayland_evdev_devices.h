#pragma once
// The kernel's event devices this process may read, followed together: one descriptor
// (an epoll set) becomes readable when any of them has events, and takeIn reads them all
// without waiting into one EvdevInput. Reading an event device needs membership of its
// group (`input` on Debian); a device the process may not open is left out. A device
// plugged in later is taken in as it appears in the directory, or as udev gives it its
// group (the node is created first and its owner and mode set after).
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
  // Readable when a device has events waiting, has gone, or has come.
  int readable() const { return epoll_; }
  // Opens the devices that have come, then applies every event that has arrived; a device
  // that has gone is dropped.
  void takeIn();
  const EvdevInput& input() const { return input_; }

 private:
  void watchForNewDevices();
  void openNewDevices();
  void open(const std::string& path);
  void readDevice(int fd);
  void close(int fd);

  std::string directory_;
  int epoll_ = -1;
  int newDevices_ = -1;  // inotify on the directory, in the epoll set
  struct Device {
    std::string path;  // a device is opened once
    EvdevStream stream;
  };
  std::map<int, Device> devices_;  // by descriptor, which also names the device
  EvdevInput input_;
};

}  // namespace qh::platform::wayland
