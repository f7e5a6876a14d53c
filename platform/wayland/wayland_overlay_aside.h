#pragma once
// Keeping the overlay out of the tool's own captures. The compositor's screen copy shows
// what the output shows, the overlay's layer surfaces included, and no protocol of
// wlroots' leaves one surface out. So a capture asks every running overlay of the user to
// stand aside while it copies: each overlay listens on a socket of its own in
// $XDG_RUNTIME_DIR/quillaven-helper-overlays/, named by its process; a capture connects
// to each, and an overlay takes its surfaces away, answers with one byte once the
// compositor has carried that out, and shows them again when the capture's connection
// closes (the capture is done, or its process ended).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qh::platform::wayland {

// The overlays' socket directory; empty without XDG_RUNTIME_DIR.
std::string overlaySocketDirectory();
// Whether `directory` is a directory (not a link to one) that the user owns and nobody else
// may read, write or enter: the only kind the overlays' sockets are made or looked for in.
bool isOwnPrivateDirectory(const std::string& directory);

// The overlay's side: the listening socket and the captures connected to it.
class AsideListener {
 public:
  // `leave` takes the panels away and calls its argument once the compositor has done so;
  // `comeBack` shows them again. Neither is called when the socket cannot be made.
  AsideListener(std::function<void(std::function<void()> done)> leave, std::function<void()> comeBack);
  ~AsideListener();
  AsideListener(const AsideListener&) = delete;
  AsideListener& operator=(const AsideListener&) = delete;

  // The descriptors to wait on for reading: the socket, then each capture's connection.
  std::vector<int> descriptors() const;
  // Handles the descriptor `fd`, from descriptors(), that became readable or closed.
  void handle(int fd);

 private:
  void accept();
  void release(int fd);

  struct Holder {
    int fd = -1;
    std::uint64_t serial = 0;  // tells apart connections that came to have the same number
    bool operator==(const Holder&) const = default;
  };

  int socket_ = -1;
  std::vector<Holder> holders_;  // captures connected, answered or not
  std::uint64_t lastHolder_ = 0;
  std::function<void(std::function<void()>)> leave_;
  std::function<void()> comeBack_;
};

// The capture's side: while it lives, every overlay that answered in time shows nothing.
class OverlaysAside {
 public:
  // Asks every running overlay to stand aside, waiting up to a second for their answers.
  OverlaysAside();
  ~OverlaysAside();
  OverlaysAside(const OverlaysAside&) = delete;
  OverlaysAside& operator=(const OverlaysAside&) = delete;

 private:
  std::vector<int> connections_;
};

}  // namespace qh::platform::wayland
