#include "platform/wayland/wayland_evdev_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/modifiers.h"
#include "platform/wayland/wayland_evdev_devices.h"
#include "watcher/chord_detector.h"

namespace qh::platform::wayland {
namespace {

input_event event(unsigned type, unsigned code, int value) {
  input_event one{};
  one.type = static_cast<std::uint16_t>(type);
  one.code = static_cast<std::uint16_t>(code);
  one.value = value;
  return one;
}

// One frame as a keyboard reports a key: its scan code, the key, the report.
std::vector<input_event> key(unsigned code, int value) {
  return {event(EV_MSC, MSC_SCAN, 0x700e1), event(EV_KEY, code, value), event(EV_SYN, SYN_REPORT, 0)};
}
std::vector<input_event> down(unsigned code) { return key(code, 1); }
std::vector<input_event> up(unsigned code) { return key(code, 0); }
std::vector<input_event> wheel() {
  return {event(EV_REL, REL_WHEEL, -1), event(EV_REL, REL_WHEEL_HI_RES, -120), event(EV_SYN, SYN_REPORT, 0)};
}

// What the input has arrived by a moment of the recording.
struct Step {
  double tMs;
  std::vector<input_event> events;
};

// A directory whose event0 is a pipe the recording is written into: the devices' own
// reading takes it in as it would a keyboard's.
class RecordedDevice {
 public:
  RecordedDevice() {
    char pattern[] = "/tmp/quillaven-evdev-XXXXXX";
    dir_ = mkdtemp(pattern);
    mkfifo((dir_ + "/event0").c_str(), 0600);
    devices_ = std::make_unique<EvdevDevices>(dir_);
    writer_ = open((dir_ + "/event0").c_str(), O_WRONLY | O_CLOEXEC);
  }
  ~RecordedDevice() {
    if (writer_ >= 0) close(writer_);
    devices_.reset();
    std::filesystem::remove_all(dir_);
  }

  void write(const std::vector<input_event>& events) {
    const auto size = events.size() * sizeof(input_event);
    ASSERT_EQ(::write(writer_, events.data(), size), static_cast<ssize_t>(size));
  }
  void hangUp() {
    close(writer_);
    writer_ = -1;
  }
  EvdevDevices& devices() { return *devices_; }
  const std::string& dir() const { return dir_; }

  // The detector's answers to the samples taken after each step.
  std::vector<double> taps(const std::vector<Step>& steps) {
    ChordDetector detector;
    std::vector<double> holds;
    for (const auto& step : steps) {
      write(step.events);
      devices_->takeIn();
      if (const auto hold = detector.step(sampleAt(step.tMs))) holds.push_back(*hold);
    }
    return holds;
  }

 private:
  Sample sampleAt(double tMs) const {
    const auto& input = devices_->input();
    Sample sample;
    sample.flags = input.flags();
    sample.keyDowns = input.count(CountedEvent::keyDown);
    for (const auto type : {CountedEvent::leftMouseDown, CountedEvent::rightMouseDown, CountedEvent::otherMouseDown,
                            CountedEvent::scrollWheel, CountedEvent::systemDefined}) {
      sample.otherEvents += input.count(type);
    }
    sample.mouseButtonHeld = input.buttonDown(MouseButton::left) || input.buttonDown(MouseButton::right) ||
                             input.buttonDown(MouseButton::center);
    sample.tMs = tMs;
    return sample;
  }

  std::string dir_;
  std::unique_ptr<EvdevDevices> devices_;
  int writer_ = -1;
};

std::vector<input_event> operator+(std::vector<input_event> a, const std::vector<input_event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Recorded keyboards and mice, read as the devices give them, answered by the detector.
TEST(WaylandEvdevInput, RecordedStreamsGiveTheDetectorsVerdicts) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<double> taps;
  } cases[] = {
      {"clean tap",
       {{0, {}}, {20, down(KEY_LEFTSHIFT)}, {60, down(KEY_LEFTALT)}, {160, up(KEY_LEFTSHIFT)}, {180, up(KEY_LEFTALT)}},
       {120}},
      {"right Shift, the modifiers repeating while held",
       {{0, {}}, {20, down(KEY_RIGHTSHIFT) + down(KEY_LEFTALT)}, {80, key(KEY_RIGHTSHIFT, 2) + key(KEY_LEFTALT, 2)},
        {130, up(KEY_RIGHTSHIFT) + up(KEY_LEFTALT)}},
       {110}},
      {"a key between",
       {{0, {}}, {20, down(KEY_LEFTSHIFT) + down(KEY_LEFTALT)}, {60, down(KEY_A) + up(KEY_A)},
        {120, up(KEY_LEFTSHIFT) + up(KEY_LEFTALT)}},
       {}},
      {"a click between",
       {{0, {}}, {20, down(KEY_LEFTSHIFT) + down(KEY_LEFTALT)}, {60, down(BTN_LEFT) + up(BTN_LEFT)},
        {120, up(KEY_LEFTSHIFT) + up(KEY_LEFTALT)}},
       {}},
      {"a scroll between",
       {{0, {}}, {20, down(KEY_LEFTSHIFT) + down(KEY_LEFTALT)}, {60, wheel()}, {120, up(KEY_LEFTSHIFT) + up(KEY_LEFTALT)}},
       {}},
      {"a volume key between",
       {{0, {}}, {20, down(KEY_LEFTSHIFT) + down(KEY_LEFTALT)}, {60, down(KEY_VOLUMEUP) + up(KEY_VOLUMEUP)},
        {120, up(KEY_LEFTSHIFT) + up(KEY_LEFTALT)}},
       {}},
      {"a button held through the tap",
       {{0, {}}, {10, down(BTN_RIGHT)}, {20, down(KEY_LEFTSHIFT) + down(KEY_LEFTALT)},
        {120, up(KEY_LEFTSHIFT) + up(KEY_LEFTALT)}},
       {}},
      {"held chord",
       {{0, {}}, {20, down(KEY_LEFTSHIFT) + down(KEY_LEFTALT)}, {500, {}}, {700, {}},
        {900, up(KEY_LEFTSHIFT) + up(KEY_LEFTALT)}},
       {}},
      {"Shift with AltGr is no Option",
       {{0, {}}, {20, down(KEY_LEFTSHIFT) + down(KEY_RIGHTALT)}, {120, up(KEY_LEFTSHIFT) + up(KEY_RIGHTALT)}},
       {}},
      {"spoiled, then clean",
       {{0, {}}, {20, down(KEY_LEFTSHIFT) + down(KEY_LEFTALT)}, {40, down(KEY_B)}, {60, up(KEY_B)},
        {100, up(KEY_LEFTSHIFT) + up(KEY_LEFTALT)}, {400, down(KEY_LEFTSHIFT) + down(KEY_LEFTALT)},
        {490, up(KEY_LEFTSHIFT) + up(KEY_LEFTALT)}},
       {90}},
  };
  for (const auto& c : cases) {
    RecordedDevice device;
    EXPECT_EQ(device.taps(c.steps), c.taps) << c.name;
  }
}

// Which counter each event moves, and which it leaves alone.
TEST(WaylandEvdevInput, EachEventMovesItsCounter) {
  const struct {
    input_event event;
    CountedEvent counted;
    std::uint32_t by;
  } cases[] = {
      {event(EV_KEY, KEY_A, 1), CountedEvent::keyDown, 1},
      {event(EV_KEY, KEY_A, 2), CountedEvent::keyDown, 1},  // a repeat
      {event(EV_KEY, KEY_A, 0), CountedEvent::keyDown, 0},
      {event(EV_KEY, KEY_LEFTSHIFT, 1), CountedEvent::keyDown, 0},
      {event(EV_KEY, KEY_RIGHTMETA, 1), CountedEvent::keyDown, 0},
      {event(EV_KEY, KEY_CAPSLOCK, 1), CountedEvent::keyDown, 0},
      {event(EV_KEY, KEY_FN, 1), CountedEvent::keyDown, 0},
      {event(EV_KEY, KEY_MUTE, 1), CountedEvent::keyDown, 0},
      {event(EV_KEY, KEY_MUTE, 1), CountedEvent::systemDefined, 1},
      {event(EV_KEY, KEY_BRIGHTNESSUP, 1), CountedEvent::systemDefined, 1},
      {event(EV_KEY, BTN_LEFT, 1), CountedEvent::leftMouseDown, 1},
      {event(EV_KEY, BTN_RIGHT, 1), CountedEvent::rightMouseDown, 1},
      {event(EV_KEY, BTN_MIDDLE, 1), CountedEvent::otherMouseDown, 1},
      {event(EV_KEY, BTN_SIDE, 1), CountedEvent::otherMouseDown, 1},
      {event(EV_KEY, BTN_LEFT, 0), CountedEvent::leftMouseDown, 0},
      {event(EV_KEY, BTN_TOUCH, 1), CountedEvent::leftMouseDown, 0},  // a touchpad's touch is no click
      {event(EV_KEY, BTN_TOUCH, 1), CountedEvent::keyDown, 0},
      {event(EV_KEY, BTN_TOOL_FINGER, 1), CountedEvent::otherMouseDown, 0},
      {event(EV_REL, REL_WHEEL, 1), CountedEvent::scrollWheel, 1},
      {event(EV_REL, REL_HWHEEL, -1), CountedEvent::scrollWheel, 1},
      {event(EV_REL, REL_WHEEL_HI_RES, 30), CountedEvent::scrollWheel, 1},
      {event(EV_REL, REL_X, 5), CountedEvent::scrollWheel, 0},
      {event(EV_SYN, SYN_DROPPED, 0), CountedEvent::keyDown, 1},  // a press may have been lost
  };
  for (const auto& c : cases) {
    EvdevInput input;
    input.apply(3, c.event);
    EXPECT_EQ(input.count(c.counted), c.by) << c.event.type << " " << c.event.code << " " << c.event.value;
  }
}

TEST(WaylandEvdevInput, FlagsAndButtonsFollowTheHeldKeysOfEveryDevice) {
  EvdevInput input;
  input.apply(3, event(EV_KEY, KEY_LEFTSHIFT, 1));
  input.apply(4, event(EV_KEY, KEY_RIGHTSHIFT, 1));
  input.apply(4, event(EV_KEY, KEY_RIGHTCTRL, 1));
  input.apply(5, event(EV_KEY, BTN_MIDDLE, 1));
  EXPECT_EQ(input.flags(), SHIFT | CTRL);
  EXPECT_TRUE(input.buttonDown(MouseButton::center));
  input.apply(3, event(EV_KEY, KEY_LEFTSHIFT, 0));
  EXPECT_EQ(input.flags(), SHIFT | CTRL);  // the other keyboard's Shift is still down
  input.forget(4);
  input.forget(5);
  EXPECT_EQ(input.flags(), 0u);
  EXPECT_FALSE(input.buttonDown(MouseButton::center));

  HeldKeys held;
  held.set(KEY_LEFTALT).set(KEY_LEFTMETA).set(KEY_FN).set(BTN_LEFT);
  input.setHeldKeys(6, held);
  EXPECT_EQ(input.flags(), ALT | CMD | FN);
  EXPECT_TRUE(input.buttonDown(MouseButton::left));
  EXPECT_FALSE(input.buttonDown(MouseButton::right));
}

// After a drop, the events up to the next report are a torn frame: left out.
TEST(WaylandEvdevInput, ADropLeavesOutTheRestOfItsFrame) {
  EvdevInput input;
  input.apply(3, event(EV_SYN, SYN_DROPPED, 0));
  input.apply(3, event(EV_KEY, KEY_A, 1));
  input.apply(3, event(EV_KEY, KEY_LEFTSHIFT, 1));
  EXPECT_EQ(input.count(CountedEvent::keyDown), 1u);
  EXPECT_EQ(input.flags(), 0u);
  input.apply(4, event(EV_KEY, KEY_LEFTALT, 1));  // another device reads on
  input.apply(3, event(EV_SYN, SYN_REPORT, 0));
  input.apply(3, event(EV_KEY, KEY_LEFTSHIFT, 1));
  EXPECT_EQ(input.flags(), SHIFT | ALT);
}

TEST(WaylandEvdevInput, AnEventSplitAcrossReadsWaitsForItsRest) {
  const auto events = down(KEY_LEFTSHIFT);
  const auto* bytes = reinterpret_cast<const char*>(events.data());
  const auto size = events.size() * sizeof(input_event);
  EvdevStream stream;
  std::vector<input_event> out;
  for (std::size_t at = 0; at < size; at += 5) {
    stream.feed(bytes + at, std::min<std::size_t>(5, size - at), [&](const input_event& e) { out.push_back(e); });
  }
  ASSERT_EQ(out.size(), events.size());
  EXPECT_EQ(out[1].code, KEY_LEFTSHIFT);
  EXPECT_EQ(out[1].value, 1);
}

TEST(WaylandEvdevDevices, OnlyEventFilesThatOpenAreDevices) {
  char pattern[] = "/tmp/quillaven-evdev-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  mkfifo((dir + "/mouse0").c_str(), 0600);
  EXPECT_TRUE(EvdevDevices(dir).empty());
  EXPECT_TRUE(EvdevDevices(dir + "/absent").empty());
  mkfifo((dir + "/event7").c_str(), 0600);
  EXPECT_FALSE(EvdevDevices(dir).empty());
  std::filesystem::remove_all(dir);
}

// An unplugged keyboard's held keys are up, and it is read no more.
TEST(WaylandEvdevDevices, ADeviceThatGoesTakesItsKeysWithIt) {
  RecordedDevice device;
  device.write(down(KEY_LEFTSHIFT));
  device.devices().takeIn();
  EXPECT_EQ(device.devices().input().flags(), SHIFT);
  device.hangUp();
  device.devices().takeIn();
  EXPECT_EQ(device.devices().input().flags(), 0u);
  EXPECT_TRUE(device.devices().empty());
}

// How many of this process's descriptors are open on `path`.
int descriptorsOn(const std::string& path) {
  int count = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(fd.path(), error) == path) ++count;
  }
  return count;
}

// A keyboard plugged in after the start wakes the devices' descriptor and is read from then.
TEST(WaylandEvdevDevices, ADevicePluggedInLaterIsTakenIn) {
  RecordedDevice device;
  const std::string later = device.dir() + "/event1";
  ASSERT_EQ(mkfifo(later.c_str(), 0600), 0);
  // Held open for writing, so that the devices' reader never sees the end of the stream.
  const int writer = open(later.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  pollfd readable{device.devices().readable(), POLLIN, 0};
  ASSERT_EQ(poll(&readable, 1, 1000), 1);
  device.devices().takeIn();
  const auto events = down(KEY_LEFTALT);
  ASSERT_EQ(write(writer, events.data(), events.size() * sizeof(input_event)),
            static_cast<ssize_t>(events.size() * sizeof(input_event)));
  device.devices().takeIn();
  EXPECT_EQ(device.devices().input().flags(), ALT);
  // Its owner or mode changing (as udev sets them) opens nothing twice.
  ASSERT_EQ(chmod(later.c_str(), 0640), 0);
  device.devices().takeIn();
  EXPECT_EQ(descriptorsOn(later), 2);  // the test's writer and the devices' reader
  close(writer);
  device.devices().takeIn();
  EXPECT_EQ(device.devices().input().flags(), 0u);
  EXPECT_FALSE(device.devices().empty());  // event0 is still there
}

}  // namespace
}  // namespace qh::platform::wayland
