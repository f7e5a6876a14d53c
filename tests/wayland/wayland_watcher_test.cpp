// The watcher on Wayland reads the person's keys from the kernel's event devices. These
// machines have none: a directory of pipes named as devices stands in for /dev/input
// (QUILLAVEN_INPUT_DEVICES), into which the tests write recorded keyboard events as a
// keyboard would give them. Without a readable device the watcher ends clearly, with status
// 70 and a line that names what is missing.
#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/harness.h"
#include "tests/wayland/sway_desktop.h"
#include "tests/x11/x_command_output.h"
#include "tests/x11/x_eventually.h"

namespace qh::test {
namespace {

// A keyboard the test types on: the pipe event0 of the sandbox.
class RecordedKeyboard {
 public:
  // Open for writing before the watcher starts: a pipe without a writer reads as a device
  // that has gone. Opened for reading too, so that the open does not wait for a reader.
  explicit RecordedKeyboard(const Sandbox& box, const std::string& name = "event0") {
    const auto path = box.path(name);
    mkfifo(path.c_str(), 0600);
    fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
  }
  ~RecordedKeyboard() { close(fd_); }

  // Keys changing together, then a pause as a person's fingers leave between moves.
  void keys(const std::vector<std::pair<unsigned, int>>& changes) {
    std::vector<input_event> events;
    for (const auto& [code, value] : changes) {
      events.push_back(event(EV_KEY, code, value));
      events.push_back(event(EV_SYN, SYN_REPORT, 0));
    }
    ASSERT_EQ(write(fd_, events.data(), events.size() * sizeof(input_event)),
              static_cast<ssize_t>(events.size() * sizeof(input_event)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  void tap(const std::vector<unsigned>& between = {}) {
    keys({{KEY_LEFTSHIFT, 1}, {KEY_LEFTALT, 1}});
    for (const unsigned code : between) keys({{code, 1}, {code, 0}});
    keys({{KEY_LEFTSHIFT, 0}, {KEY_LEFTALT, 0}});
  }

 private:
  static input_event event(unsigned type, unsigned code, int value) {
    input_event one{};
    one.type = static_cast<std::uint16_t>(type);
    one.code = static_cast<std::uint16_t>(code);
    one.value = value;
    return one;
  }

  int fd_ = -1;
};

Options watcherOptions(const Sandbox& box) {
  return {.args = {"--lock", box.path("lock")}, .env = {"QUILLAVEN_INPUT_DEVICES=" + box.dir()}};
}

// A watcher in a sway session of its own, reading the sandbox's keyboard, past its "owner"
// line.
struct RunningWatcher {
  SwayDesktop desktop;
  Sandbox box;
  RecordedKeyboard keyboard{box};
  Process process{watcherOptions(box)};
  RunningWatcher() { EXPECT_EQ(process.nextLine().value_or(json()).value("type", ""), "owner"); }
};

TEST(WaylandWatcher, WithoutAReadableDeviceItEndsNamingWhatIsMissing) {
  SwayDesktop desktop;
  Sandbox box;
  box.writeFile("mouse0", "");  // no event device
  // Its input stays open, as the host keeps it: it ends on its own.
  Process process(watcherOptions(box));
  const auto result = process.wait();
  EXPECT_EQ(result.status, 70);
  EXPECT_TRUE(result.lines.empty());
  EXPECT_EQ(result.err, "quillaven-helper: the Wayland backend has no readable input device in " + box.dir() +
                            " (reading the keyboard needs the input group)\n");
}

TEST(WaylandWatcher, ACleanTapIsAChordAndASpoiledOneNothing) {
  RunningWatcher watcher;
  RecordedKeyboard& keyboard = watcher.keyboard;
  Process& process = watcher.process;
  // The watcher takes its first sample, its baseline, just after the "owner" line; a tap
  // already down then would not count. A letter typed first leaves it that moment.
  keyboard.keys({{KEY_A, 1}, {KEY_A, 0}});

  keyboard.tap();
  const auto chord = process.nextLine();
  ASSERT_TRUE(chord);
  EXPECT_EQ((*chord)["type"], "chord");
  EXPECT_TRUE((*chord)["holdMs"].is_number_integer());

  keyboard.tap({KEY_A});  // typing with Shift+Option: no tap
  keyboard.keys({{KEY_LEFTALT, 1}});
  keyboard.keys({{KEY_LEFTALT, 0}});  // Option alone: no tap
  keyboard.tap();
  process.closeInput();
  const auto result = process.wait();
  EXPECT_EQ(result.status, 0);
  ASSERT_EQ(result.lines.size(), 2u) << result.out;
  EXPECT_EQ(result.lines[0]["type"], "chord");
  EXPECT_EQ(result.lines[1], json({{"type", "exit"}, {"reason", "stdin-closed"}}));
}

// swaylock takes all input (input-inhibit): sway then shows no focus on any seat.
bool everySeatUnfocused() {
  const auto seats = json::parse(outputOf("swaymsg --raw -t get_seats"), nullptr, false);
  if (!seats.is_array() || seats.empty()) return false;
  for (const auto& seat : seats) {
    if (seat.value("focus", -1) != 0) return false;
  }
  return true;
}

TEST(WaylandWatcher, ATapOnTheLockScreenIsSuppressed) {
  RunningWatcher watcher;
  watcher.desktop.start({"swaylock", "--color", "000000"});
  ASSERT_TRUE(eventually(everySeatUnfocused));
  watcher.keyboard.tap();
  EXPECT_EQ(watcher.process.nextLine().value_or(json()), json({{"type", "suppressed"}, {"reason", "screen-locked"}}));
}

// A remote-desktop viewer in front (a foot window named as Remmina's) holds the tap back, as
// on X11.
TEST(WaylandWatcher, ARemoteDesktopViewerInFrontHoldsTheTapBack) {
  RunningWatcher watcher;
  const pid_t viewer = watcher.desktop.start({"foot", "--app-id=org.remmina.Remmina"});
  const auto focused = [](const json& window) { return window.value("focused", false); };
  ASSERT_FALSE(watcher.desktop.waitForWindow(viewer, focused).is_null());
  watcher.keyboard.keys({{KEY_A, 1}, {KEY_A, 0}});
  watcher.keyboard.tap();
  EXPECT_EQ(watcher.process.nextLine().value_or(json()),
            json({{"type", "suppressed"}, {"reason", "remote-desktop:org.remmina.Remmina"}}));
}

// A keyboard plugged in while the watcher runs is read from then.
TEST(WaylandWatcher, AKeyboardPluggedInLaterIsHeard) {
  RunningWatcher watcher;
  RecordedKeyboard later(watcher.box, "event1");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // taken in as it comes
  later.keys({{KEY_A, 1}, {KEY_A, 0}});
  later.tap();
  EXPECT_EQ(watcher.process.nextLine().value_or(json()).value("type", ""), "chord");
}

}  // namespace
}  // namespace qh::test
