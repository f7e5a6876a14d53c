#include "platform/wayland/wayland_sway_ipc.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/strict_json.h"
#include "platform/wayland/wayland_sway_tree.h"

namespace qh::platform::wayland {
namespace {

constexpr char MAGIC[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::size_t HEADER_BYTES = sizeof MAGIC + 2 * sizeof(std::uint32_t);
// Far beyond any desktop's tree (a few kilobytes a window), short of a broken length.
constexpr std::uint32_t LARGEST_REPLY = 64u << 20;
// A compositor that takes longer than this to answer is treated as not answering.
constexpr int ANSWER_SECONDS = 2;
// sway's tree nests two JSON levels for every container level.
constexpr int TREE_DEPTH = 1024;

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

int connectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const timeval limit{ANSWER_SECONDS, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool sendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool receiveAll(int fd, char* into, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = recv(fd, into + got, size - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

std::string encode(std::uint32_t type, const std::string& payload) {
  std::string bytes(MAGIC, sizeof MAGIC);
  const auto length = static_cast<std::uint32_t>(payload.size());
  bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
  bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
  return bytes + payload;
}

std::optional<std::string> receiveReply(int fd, std::uint32_t type) {
  char header[HEADER_BYTES];
  if (!receiveAll(fd, header, sizeof header) || std::memcmp(header, MAGIC, sizeof MAGIC) != 0) return std::nullopt;
  std::uint32_t length = 0, replyType = 0;
  std::memcpy(&length, header + sizeof MAGIC, sizeof length);
  std::memcpy(&replyType, header + sizeof MAGIC + sizeof length, sizeof replyType);
  if (replyType != type || length > LARGEST_REPLY) return std::nullopt;
  std::string payload(length, '\0');
  if (!receiveAll(fd, payload.data(), length)) return std::nullopt;
  return payload;
}

class SwayIpc final : public CompositorIpc {
 public:
  explicit SwayIpc(std::string socketPath) : socketPath_(std::move(socketPath)) {}

  // The tree and the seats asked for together: one wait for both answers.
  std::optional<CompositorDesktop> desktop() override {
    const auto replies = swayExchange(socketPath_, {{sway_message::GET_TREE, ""}, {sway_message::GET_SEATS, ""}});
    if (!replies) return std::nullopt;
    const auto tree = parseJson((*replies)[0], TREE_DEPTH);
    const auto seats = parseJson((*replies)[1], TREE_DEPTH);
    if (!tree || !seats) return std::nullopt;
    return swayDesktop(*tree, *seats);
  }

  // A binding's command runs for the seat whose key triggered it; a command sent here
  // would run for sway's default seat.
  bool bindFocusKey(const std::string& keysym, std::optional<std::uint32_t> windowId) override {
    const std::string command = windowId ? "bindsym --no-warn " + keysym + " [con_id=" + std::to_string(*windowId) + "] focus"
                                         : "unbindsym " + keysym;
    const auto replies = swayExchange(socketPath_, {{sway_message::RUN_COMMAND, command}});
    if (!replies) return false;
    const auto reply = parseJson((*replies)[0], TREE_DEPTH);
    return reply && reply->is_array() && !reply->empty() && (*reply)[0].value("success", false);
  }

 private:
  std::string socketPath_;
};

}  // namespace

std::optional<std::vector<std::string>> swayExchange(const std::string& socketPath,
                                                     const std::vector<std::pair<std::uint32_t, std::string>>& messages) {
  const Socket socket(connectTo(socketPath));
  if (socket.fd() < 0) return std::nullopt;
  std::string request;
  for (const auto& [type, payload] : messages) request += encode(type, payload);
  if (!sendAll(socket.fd(), request)) return std::nullopt;
  std::vector<std::string> replies;
  for (const auto& message : messages) {
    auto reply = receiveReply(socket.fd(), message.first);
    if (!reply) return std::nullopt;
    replies.push_back(std::move(*reply));
  }
  return replies;
}

std::unique_ptr<CompositorIpc> swayIpc(std::string socketPath) {
  return std::make_unique<SwayIpc>(std::move(socketPath));
}

}  // namespace qh::platform::wayland
