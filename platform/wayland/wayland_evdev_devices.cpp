#include "platform/wayland/wayland_evdev_devices.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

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

bool isEventDevice(std::string_view name) { return name.starts_with("event"); }

bool follow(int epoll, int fd) {
  epoll_event interest{};
  interest.events = EPOLLIN;
  interest.data.fd = fd;
  return epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &interest) == 0;
}

}  // namespace

EvdevDevices::EvdevDevices(const std::string& directory) : directory_(directory) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) return;
  // Watched before the listing, so that a device coming meanwhile is not missed.
  watchForNewDevices();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (isEventDevice(entry.path().filename().string())) open(entry.path().string());
  }
}

EvdevDevices::~EvdevDevices() {
  while (!devices_.empty()) close(devices_.begin()->first);
  if (newDevices_ >= 0) ::close(newDevices_);
  if (epoll_ >= 0) ::close(epoll_);
}

void EvdevDevices::watchForNewDevices() {
  newDevices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (newDevices_ < 0) return;
  if (inotify_add_watch(newDevices_, directory_.c_str(), IN_CREATE | IN_ATTRIB | IN_MOVED_TO) < 0 ||
      !follow(epoll_, newDevices_)) {
    ::close(newDevices_);
    newDevices_ = -1;
  }
}

// A name that appeared, or whose owner or mode changed: opened when it now opens.
void EvdevDevices::openNewDevices() {
  if (newDevices_ < 0) return;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(newDevices_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* change = reinterpret_cast<const inotify_event*>(buffer + at);
      if (change->len > 0 && isEventDevice(change->name)) open(directory_ + "/" + change->name);
      at += static_cast<ssize_t>(sizeof(inotify_event) + change->len);
    }
  }
}

void EvdevDevices::open(const std::string& path) {
  for (const auto& [fd, device] : devices_) {
    if (device.path == path) return;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  if (!follow(epoll_, fd)) {
    ::close(fd);
    return;
  }
  devices_[fd].path = path;
  input_.setHeldKeys(fd, heldKeysOf(fd));
}

// Only what the epoll set says is ready is read: a laptop has a dozen event devices, and
// the watcher and the pointer guard take in at every sample.
void EvdevDevices::takeIn() {
  constexpr int BATCH = 16;
  epoll_event ready[BATCH];
  for (;;) {
    const int count = epoll_wait(epoll_, ready, BATCH, 0);
    if (count < 0 && errno == EINTR) continue;
    for (int i = 0; i < count; ++i) {
      const int fd = ready[i].data.fd;
      if (fd == newDevices_) openNewDevices();
      else if (devices_.contains(fd)) readDevice(fd);
    }
    if (count < BATCH) return;
  }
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
    devices_[fd].stream.feed(buffer, static_cast<std::size_t>(n), [&](const input_event& event) {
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
