// The watcher on a real X server, the person played by xdotool on the core devices.
#include <gtest/gtest.h>

#include "tests/x11/x_programs.h"
#include "tests/x11/x_tool_devices.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace qh::test {
namespace {

// A watcher in the session, past its "owner" line.
struct Watcher {
  Sandbox sandbox;
  Process process;
  explicit Watcher(const XSession& session)
      : process(Options{.args = {"--lock", sandbox.path("lock")}, .env = {session.displayEnv()}}) {
    const auto owner = process.nextLine();
    EXPECT_TRUE(owner && (*owner)["type"] == "owner");
  }
};

std::vector<std::string> xdotool(std::vector<std::string> actions) {
  actions.insert(actions.begin(), "xdotool");
  return actions;
}

const std::vector<std::string> TAP = {"keydown", "shift", "keydown", "alt", "sleep", "0.12", "keyup", "alt",
                                      "keyup", "shift"};

bool waitUntil(const std::function<bool()>& ready, double seconds = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(10'000);
  }
  return true;
}

// How the main thread of `pid` waits at this moment: the kernel shows the call it sleeps
// in, with its arguments (a ppoll's third is its timeout, null for none).
enum class MainThreadWait { other, untilInput, untilInputOrDeadline };

MainThreadWait mainThreadWait(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fds, count, timeout;
  if (!(file >> number >> fds >> count >> timeout) || number != SYS_ppoll) return MainThreadWait::other;
  return timeout == "0x0" ? MainThreadWait::untilInput : MainThreadWait::untilInputOrDeadline;
}

// How often each thread of `pid` has been switched out so far, as "thread: voluntary
// nonvoluntary" lines: a voluntary switch for every sleep that followed a wake-up, a
// nonvoluntary one for every preemption.
std::string contextSwitches(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::map<std::string, std::string> threads;
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return "";
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream status(tasks + "/" + entry->d_name + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.find("ctxt_switches:") != std::string::npos) threads[entry->d_name] += line.substr(line.find(':') + 1);
    }
  }
  closedir(dir);
  std::string all;
  for (const auto& [thread, switches] : threads) all += thread + ":" + switches + "\n";
  return all;
}

// The watcher sleeps on its connection: nothing wakes it while nothing happens, a tap
// wakes it and is reported, and while both keys are down it sleeps at most until the hold
// limit, where the chord held too long is given up.
TEST(X11Watcher, SleepsUntilInputArrivesOrTheHoldLimitIsDue) {
  XSession session;
  Watcher watcher(session);
  const pid_t pid = watcher.process.pid();
  const auto asleep = [&] { return mainThreadWait(pid) == MainThreadWait::untilInput; };
  ASSERT_TRUE(waitUntil(asleep));
  usleep(300'000);  // the session's own start-up may still send something
  ASSERT_TRUE(waitUntil(asleep));
  const auto switches = contextSwitches(pid);
  usleep(1'000'000);
  EXPECT_EQ(contextSwitches(pid), switches) << "a thread woke up while nothing happened";
  ASSERT_EQ(session.run(xdotool(TAP)), 0);
  auto line = watcher.process.nextLine(5);
  ASSERT_TRUE(line) << "the tap made while the watcher slept";
  EXPECT_EQ((*line)["type"], "chord");
  usleep(400'000);  // past the shortest gap between two taps

  ASSERT_EQ(session.run(xdotool({"keydown", "shift", "keydown", "alt"})), 0);
  EXPECT_TRUE(waitUntil([&] { return mainThreadWait(pid) == MainThreadWait::untilInputOrDeadline; }, 5))
      << "no deadline while both keys are down";
  // Still held, no more input: only the hold limit can end this wait.
  EXPECT_TRUE(waitUntil([&] { return mainThreadWait(pid) == MainThreadWait::untilInput; }, 5))
      << "the hold limit never came due";
  ASSERT_EQ(session.run(xdotool({"keyup", "alt", "keyup", "shift"})), 0);
  line = watcher.process.nextLine(0.8);
  EXPECT_FALSE(line) << "a chord held past the limit: " << line->dump();
  usleep(400'000);

  // Two quick taps, released about 150 ms apart: the second falls within the gap.
  ASSERT_EQ(session.run(xdotool({"keydown", "shift", "keydown", "alt", "sleep", "0.1", "keyup", "alt", "keyup", "shift",
                                 "sleep", "0.05", "keydown", "shift", "keydown", "alt", "sleep", "0.1", "keyup", "alt",
                                 "keyup", "shift"})),
            0);
  line = watcher.process.nextLine(5);
  ASSERT_TRUE(line);
  EXPECT_EQ((*line)["type"], "chord");
  line = watcher.process.nextLine(0.8);
  EXPECT_FALSE(line) << "the second tap within the gap: " << line->dump();
}

TEST(X11Watcher, TapsAreChordsUnlessOtherInputComesBetween) {
  XSession session;
  ASSERT_NE(session.waitForWindow(startXterm(session, "XTerm", "60x20+40+50")), 0u);
  Watcher watcher(session);
  struct Case {
    const char* what;
    std::vector<std::string> actions;
    bool chord;
  };
  const Case cases[] = {
      {"clean tap", TAP, true},
      {"key in between", {"keydown", "shift", "keydown", "alt", "key", "a", "keyup", "alt", "keyup", "shift"}, false},
      {"click in between", {"keydown", "shift", "keydown", "alt", "click", "1", "keyup", "alt", "keyup", "shift"}, false},
      {"scroll in between", {"keydown", "shift", "keydown", "alt", "click", "5", "keyup", "alt", "keyup", "shift"}, false},
      {"Control with it", {"keydown", "ctrl", "keydown", "shift", "keydown", "alt", "keyup", "alt", "keyup", "shift",
                           "keyup", "ctrl"}, false},
      {"clean tap again", TAP, true},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(session.run(xdotool(c.actions)), 0) << c.what;
    const auto line = watcher.process.nextLine(c.chord ? 5 : 0.8);
    if (c.chord) {
      ASSERT_TRUE(line) << c.what;
      EXPECT_EQ((*line)["type"], "chord") << c.what;
      EXPECT_GE((*line)["holdMs"].get<int>(), 100) << c.what;
    } else {
      EXPECT_FALSE(line) << c.what << ": " << line->dump();
    }
    usleep(400'000);  // past the shortest gap between two taps
  }
}

TEST(X11Watcher, LockedScreenHoldsTheTapBack) {
  XSession session;
  Display* dpy = session.dpy();
  Watcher watcher(session);
  // A screen locker announces the lock on the root window.
  const long lock[] = {static_cast<long>(XInternAtom(dpy, "LOCK", False)), 0, 0};
  XChangeProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_SCREENSAVER_STATUS", False),
                  XInternAtom(dpy, "INTEGER", False), 32, PropModeReplace, reinterpret_cast<const unsigned char*>(lock),
                  3);
  XSync(dpy, False);
  ASSERT_EQ(session.run(xdotool(TAP)), 0);
  EXPECT_EQ(watcher.process.nextLine(), json({{"type", "suppressed"}, {"reason", "screen-locked"}}));
}

TEST(X11Watcher, RemoteDesktopClientInFrontHoldsTheTapBack) {
  XSession session;
  // The client must be in front before the tap, not only mapped: openbox activates it a moment later.
  const Window remote = session.waitForWindow(startXterm(session, "org.remmina.Remmina", "60x20+40+50"));
  ASSERT_NE(remote, 0u);
  ASSERT_TRUE(session.waitUntilActive(remote));
  Watcher watcher(session);
  ASSERT_EQ(session.run(xdotool(TAP)), 0);
  EXPECT_EQ(watcher.process.nextLine(5), json({{"type", "suppressed"}, {"reason", "remote-desktop:org.remmina.Remmina"}}));
  // Another app in front: the tap counts again.
  const Window other = session.waitForWindow(startXterm(session, "XTerm", "40x10+400+300"));
  ASSERT_NE(other, 0u);
  ASSERT_TRUE(session.waitUntilActive(other));
  usleep(400'000);
  ASSERT_EQ(session.run(xdotool(TAP)), 0);
  const auto line = watcher.process.nextLine(5);
  ASSERT_TRUE(line);
  EXPECT_EQ((*line)["type"], "chord");
}

// The tool's own keys (the keyboard tool typing through its second master) are not the
// person's input: a tap made while the tool types is still a chord.
TEST(X11Watcher, TheToolsOwnTypingIsNotThePersonsInput) {
  XSession session;
  const Window terminal = session.waitForWindow(startXterm(session, "TypingTarget", "60x20+40+50"));
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(session.waitUntilActive(terminal));
  Watcher watcher(session);
  Process typist(Options{.args = {"--computer-input"}, .env = {session.displayEnv()}});
  const json request = {{"type", "type"}, {"targetBundleId", "TypingTarget"}, {"text", std::string(800, 'a')}};
  typist.write(request.dump());
  typist.closeInput();
  // Its devices are there from its first stroke until it ends: the tap falls inside the typing.
  ASSERT_TRUE(waitUntil([&] { return toolDeviceCount(session.dpy()) > 0; })) << "the tool never started typing";
  ASSERT_EQ(session.run(xdotool(TAP)), 0);
  ASSERT_GT(toolDeviceCount(session.dpy()), 0) << "the typing ended before the tap; make the text longer";
  const auto line = watcher.process.nextLine(5);
  ASSERT_TRUE(line);
  EXPECT_EQ((*line)["type"], "chord");
  EXPECT_FALSE(watcher.process.nextLine(0.5));
  const auto typed = typist.wait(60);
  EXPECT_EQ(typed.status, 0);
  EXPECT_EQ(typed.lines, std::vector<json>{json({{"ok", true}})}) << typed.err;
}

}  // namespace
}  // namespace qh::test
