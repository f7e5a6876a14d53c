#include "platform/wayland/wayland_overlay_aside.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/process_end.h"

namespace qh::platform::wayland {
namespace {

using Clock = std::chrono::steady_clock;

// How long a capture waits for the overlays' answers: a compositor carries the change out
// within a frame or two; an overlay that takes longer is copied as it shows.
constexpr auto ANSWER_WAIT = std::chrono::seconds(1);
constexpr char STOOD_ASIDE = 'a';

std::string& listeningPath() {
  static std::string path;
  return path;
}

std::optional<sockaddr_un> addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

int listenAt(const std::string& path) {
  const auto address = addressOf(path);
  if (!address) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  unlink(path.c_str());  // a process of the same number that ended by a signal left it
  if (bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A connection to the overlay listening at `path`; -1 when none listens there.
int connectTo(const std::string& path) {
  const auto address = addressOf(path);
  if (!address) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) return fd;
  // Nobody listens: an overlay that ended by a signal left its socket behind.
  if (errno == ECONNREFUSED) unlink(path.c_str());
  close(fd);
  return -1;
}

std::vector<std::string> socketsIn(const std::string& directory) {
  std::vector<std::string> paths;
  DIR* dir = directory.empty() ? nullptr : opendir(directory.c_str());
  if (!dir) return paths;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') paths.push_back(directory + "/" + entry->d_name);
  }
  closedir(dir);
  return paths;
}

// Waits until each connection has answered or closed, or the time is up.
void awaitAnswers(const std::vector<int>& connections) {
  std::vector<pollfd> waiting;
  for (const int fd : connections) waiting.push_back({fd, POLLIN, 0});
  const auto deadline = Clock::now() + ANSWER_WAIT;
  while (!waiting.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    if (poll(waiting.data(), waiting.size(), static_cast<int>(left)) < 0 && errno != EINTR) return;
    std::erase_if(waiting, [](const pollfd& p) {
      if (!p.revents) return false;
      char answer = 0;
      (void)!read(p.fd, &answer, 1);
      return true;
    });
  }
}

}  // namespace

std::string overlaySocketDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime ? std::string(runtime) + "/quillaven-helper-overlays" : std::string();
}

bool isOwnPrivateDirectory(const std::string& directory) {
  struct stat info {};
  return lstat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

AsideListener::AsideListener(std::function<void(std::function<void()>)> leave, std::function<void()> comeBack)
    : leave_(std::move(leave)), comeBack_(std::move(comeBack)) {
  const std::string directory = overlaySocketDirectory();
  if (directory.empty()) return;
  mkdir(directory.c_str(), 0700);
  // Only in a directory of the user's alone: where another user could put sockets or
  // links, a capture could be kept waiting or this overlay be hidden by someone else.
  if (!isOwnPrivateDirectory(directory)) return;
  const std::string path = directory + "/" + std::to_string(getpid());
  socket_ = listenAt(path);
  if (socket_ < 0) return;
  listeningPath() = path;
  atProcessEnd([] { unlink(listeningPath().c_str()); });
}

AsideListener::~AsideListener() {
  for (const auto& holder : holders_) close(holder.fd);
  if (socket_ >= 0) close(socket_);
}

std::vector<int> AsideListener::descriptors() const {
  std::vector<int> fds;
  if (socket_ >= 0) fds.push_back(socket_);
  for (const auto& holder : holders_) fds.push_back(holder.fd);
  return fds;
}

void AsideListener::handle(int fd) {
  if (fd == socket_) {
    accept();
  } else {
    release(fd);
  }
}

void AsideListener::accept() {
  const int fd = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  // Only the user's own captures may hide the overlay.
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
    close(fd);
    return;
  }
  const Holder holder{fd, ++lastHolder_};
  holders_.push_back(holder);
  leave_([this, holder] {
    // The capture may have gone meanwhile, and its descriptor's number been given to another.
    if (std::ranges::find(holders_, holder) != holders_.end()) (void)!send(holder.fd, &STOOD_ASIDE, 1, MSG_NOSIGNAL);
  });
}

void AsideListener::release(int fd) {
  // A capture sends nothing: readable means it closed its end.
  char ignored[16];
  if (recv(fd, ignored, sizeof ignored, 0) > 0) return;
  close(fd);
  std::erase_if(holders_, [fd](const Holder& holder) { return holder.fd == fd; });
  if (holders_.empty()) comeBack_();
}

OverlaysAside::OverlaysAside() {
  const std::string directory = overlaySocketDirectory();
  if (directory.empty() || !isOwnPrivateDirectory(directory)) return;
  for (const auto& path : socketsIn(directory)) {
    if (const int fd = connectTo(path); fd >= 0) connections_.push_back(fd);
  }
  if (!connections_.empty()) awaitAnswers(connections_);
}

OverlaysAside::~OverlaysAside() {
  for (const int fd : connections_) close(fd);
}

}  // namespace qh::platform::wayland
