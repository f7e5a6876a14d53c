#include "platform/wayland/wayland_overlay_aside.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace qh::platform::wayland {
namespace {

// A runtime directory of the test's own while it lives.
class RuntimeDirectory {
 public:
  RuntimeDirectory() {
    char pattern[] = "/tmp/qh-aside-test.XXXXXX";
    path_ = mkdtemp(pattern);
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~RuntimeDirectory() {
    if (old_.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    }
    std::filesystem::remove_all(path_);
  }

 private:
  std::string path_, old_;
};

// Handles the listener's descriptors on this thread, as the overlay's loop does, until
// `done` holds; false if it still does not after many rounds.
template <typename Done>
bool serveUntil(AsideListener& listener, Done done) {
  for (int round = 0; round < 500 && !done(); ++round) {
    std::vector<pollfd> fds;
    for (const int fd : listener.descriptors()) fds.push_back({fd, POLLIN, 0});
    poll(fds.data(), fds.size(), 20);
    for (const auto& p : fds) {
      if (p.revents) listener.handle(p.fd);
    }
  }
  return done();
}

TEST(WaylandOverlayAside, ACaptureWaitsUntilTheOverlayHasLeftAndItComesBackAfter) {
  RuntimeDirectory runtime;
  int leaving = 0, back = 0;
  std::function<void()> left;
  AsideListener listener([&](std::function<void()> done) { ++leaving, left = std::move(done); }, [&] { ++back; });
  std::atomic<int> stage = 0;  // 1: the capture holds the overlay aside; 2: it let go
  std::thread capture([&] {
    {
      const OverlaysAside aside;
      stage = 1;
    }
    stage = 2;
  });
  ASSERT_TRUE(serveUntil(listener, [&] { return leaving == 1; }));
  EXPECT_EQ(stage, 0);  // no answer yet: the capture still waits
  left();
  EXPECT_TRUE(serveUntil(listener, [&] { return back == 1; }));
  capture.join();
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(leaving, 1);
  EXPECT_EQ(back, 1);
}

TEST(WaylandOverlayAside, ASocketNobodyListensOnIsRemoved) {
  RuntimeDirectory runtime;
  const std::string directory = overlaySocketDirectory();
  ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
  // What an overlay ended by a signal leaves: the socket's file, with nobody behind it.
  const std::string stale = directory + "/99999";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, stale.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);
  ASSERT_TRUE(std::filesystem::exists(stale));
  { const OverlaysAside aside; }
  EXPECT_FALSE(std::filesystem::exists(stale));
}

// A directory that others may write, or a link to one, could hold another user's sockets:
// no overlay listens there and no capture connects to what it holds.
TEST(WaylandOverlayAside, OnlyADirectoryOfTheUsersAloneIsUsed) {
  RuntimeDirectory runtime;
  const std::string directory = overlaySocketDirectory();
  char pattern[] = "/tmp/qh-aside-elsewhere.XXXXXX";
  const std::string elsewhere = mkdtemp(pattern);
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"open to others", [&] { mkdir(directory.c_str(), 0700), chmod(directory.c_str(), 0777); }},
      {"a link to a private directory", [&] { symlink(elsewhere.c_str(), directory.c_str()); }},
  };
  for (const auto& c : cases) {
    c.make();
    EXPECT_FALSE(isOwnPrivateDirectory(directory)) << c.what;
    int leaving = 0;
    AsideListener listener([&](std::function<void()>) { ++leaving; }, [] {});
    EXPECT_TRUE(listener.descriptors().empty()) << c.what;
    std::filesystem::remove(directory);
  }
  // The same path made as the overlay makes it is used.
  mkdir(directory.c_str(), 0700);
  EXPECT_TRUE(isOwnPrivateDirectory(directory));
  std::filesystem::remove(directory);
  std::filesystem::remove_all(elsewhere);
}

TEST(WaylandOverlayAside, WithoutARuntimeDirectoryNothingIsAsked) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(overlaySocketDirectory(), "");
  int leaving = 0;
  AsideListener listener([&](std::function<void()>) { ++leaving; }, [] {});
  EXPECT_TRUE(listener.descriptors().empty());
  if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace qh::platform::wayland
