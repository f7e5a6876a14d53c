#include "platform/wayland/wayland_evdev_devices.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace qh::platform::wayland {
namespace {

// The keys and buttons the device has down now. Nothing is known of a file that is no
// device (a pipe standing in for one): nothing is down then.
HeldKeys heldKeysOf(int fd) {
  unsigned char bits[KEY_CNT / 8 + 1] = {};
  HeldKeys held;
  if (ioctl(fd, EVIOCGKEY(sizeof bits), bits) < 0) return held;
  for (std::size_t code = 0; code < KEY_CNT; ++code) {
    if (bits[code / 8] & (1u << (code % 8))) held.set(code);
  }
  return held;
}

}  // namespace

EvdevDevices::EvdevDevices(const std::string& directory) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) return;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (entry.path().filename().string().rfind("event", 0) == 0) open(entry.path().string());
  }
}

EvdevDevices::~EvdevDevices() {
  while (!devices_.empty()) close(devices_.begin()->first);
  if (epoll_ >= 0) ::close(epoll_);
}

void EvdevDevices::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  epoll_event interest{};
  interest.events = EPOLLIN;
  interest.data.fd = fd;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &interest) != 0) {
    ::close(fd);
    return;
  }
  devices_[fd];
  input_.setHeldKeys(fd, heldKeysOf(fd));
}

void EvdevDevices::takeIn() {
  std::vector<int> fds;
  for (const auto& device : devices_) fds.push_back(device.first);
  for (const int fd : fds) readDevice(fd);
}

void EvdevDevices::readDevice(int fd) {
  char buffer[64 * sizeof(input_event)];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {  // unplugged (ENODEV), or the end of a stand-in's stream
      close(fd);
      return;
    }
    bool dropped = false;
    devices_[fd].feed(buffer, static_cast<std::size_t>(n), [&](const input_event& event) {
      input_.apply(fd, event);
      dropped = dropped || (event.type == EV_SYN && event.code == SYN_DROPPED);
    });
    // The kernel had no room for some events: what is down now is asked of the device.
    if (dropped) input_.setHeldKeys(fd, heldKeysOf(fd));
  }
}

void EvdevDevices::close(int fd) {
  epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  devices_.erase(fd);
  input_.forget(fd);
}

}  // namespace qh::platform::wayland
