// The watcher asks the desktop's session service whether its session is in front and
// unlocked: here a stand-in service on a private system bus, in a private X session.
#include <gtest/gtest.h>

#include "tests/x11/x_login_service.h"
#include "tests/x11/x_programs.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace qh::test {
namespace {

const std::vector<std::string> TAP = {"xdotool", "keydown", "shift", "keydown", "alt", "sleep", "0.12",
                                      "keyup",   "alt",     "keyup", "shift"};
const json INACTIVE = {{"type", "suppressed"}, {"reason", "inactive-session"}};
const json LOCKED = {{"type", "suppressed"}, {"reason", "screen-locked"}};

// A watcher in the session with `env` added, past its "owner" line.
struct Watcher {
  Sandbox sandbox;
  Process process;
  Watcher(const XSession& session, std::vector<std::string> env)
      : process(Options{.args = {"--lock", sandbox.path("lock")}, .env = withDisplay(session, std::move(env))}) {
    const auto owner = process.nextLine(20);
    EXPECT_TRUE(owner && (*owner)["type"] == "owner");
  }
  static std::vector<std::string> withDisplay(const XSession& session, std::vector<std::string> env) {
    env.push_back(session.displayEnv());
    return env;
  }
  // Taps Shift+Option and returns the line the tap gave.
  std::optional<json> tap(XSession& session) {
    usleep(400'000);  // past the shortest gap between two taps
    EXPECT_EQ(session.run(TAP), 0);
    return process.nextLine(10);
  }
};

bool isChord(const std::optional<json>& line) { return line && (*line)["type"] == "chord"; }

TEST(X11LoginSession, TheSessionsStateDecidesTheTap) {
  XSession session;
  PrivateSystemBus bus;
  FakeLoginService logind(bus);
  struct Case {
    const char* id;
    bool active;
    bool locked;
    std::optional<json> expected;  // nothing: a chord
  };
  const Case cases[] = {
      {"c1", true, false, std::nullopt},
      {"c2", false, false, INACTIVE},
      {"c3", true, true, LOCKED},
      {"c4", false, true, INACTIVE},  // not in front comes first
  };
  for (const auto& c : cases) {
    logind.addSession(c.id, c.active);
    if (c.locked) logind.setLockedHint(c.id, true);
    Watcher watcher(session, {bus.systemBusEnv(), std::string("XDG_SESSION_ID=") + c.id});
    const auto line = watcher.tap(session);
    if (c.expected) {
      EXPECT_EQ(line, *c.expected) << c.id;
    } else {
      EXPECT_TRUE(isChord(line)) << c.id << ": " << (line ? line->dump() : "nothing");
    }
  }
}

TEST(X11LoginSession, TheSessionOfTheProcessComesBeforeTheEnvironments) {
  XSession session;
  PrivateSystemBus bus;
  FakeLoginService logind(bus);
  logind.addSession("shown", true);
  logind.addSession("behind", false);
  logind.answerEveryProcessWith("behind");
  Watcher watcher(session, {bus.systemBusEnv(), "XDG_SESSION_ID=shown"});
  EXPECT_EQ(watcher.tap(session), INACTIVE);
}

TEST(X11LoginSession, ChangesWhileTheWatcherRunsCountAtTheNextTap) {
  XSession session;
  PrivateSystemBus bus;
  FakeLoginService logind(bus);
  logind.addSession("c1", true);
  Watcher watcher(session, {bus.systemBusEnv(), "XDG_SESSION_ID=c1"});
  ASSERT_TRUE(isChord(watcher.tap(session)));
  logind.setActive("c1", false);
  EXPECT_EQ(watcher.tap(session), INACTIVE);
  logind.setActive("c1", true);
  logind.setLockedHint("c1", true);
  EXPECT_EQ(watcher.tap(session), LOCKED);
  logind.setLockedHint("c1", false);
  EXPECT_TRUE(isChord(watcher.tap(session)));
}

TEST(X11LoginSession, ABusThatRestartedIsJoinedAgainAtTheNextTap) {
  XSession session;
  Sandbox sandbox;
  const auto socketPath = sandbox.path("system_bus_socket");
  auto bus = std::make_unique<PrivateSystemBus>(socketPath);
  auto logind = std::make_unique<FakeLoginService>(*bus);
  logind->addSession("c1", true);
  Watcher watcher(session, {bus->systemBusEnv(), "XDG_SESSION_ID=c1"});
  ASSERT_TRUE(isChord(watcher.tap(session)));  // the watcher is connected now
  logind.reset();
  bus.reset();
  bus = std::make_unique<PrivateSystemBus>(socketPath);
  logind = std::make_unique<FakeLoginService>(*bus);
  logind->addSession("c1", false);
  EXPECT_EQ(watcher.tap(session), INACTIVE);
}

// A socket that takes connections and never answers: a hung bus.
struct SilentSocket {
  Sandbox sandbox;
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  std::string path = sandbox.path("silent");
  SilentSocket() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd, 8), 0);
  }
  ~SilentSocket() { close(fd); }
};

TEST(X11LoginSession, WithoutAnAnsweringSessionServiceTapsAreChords) {
  XSession session;
  PrivateSystemBus emptyBus;
  PrivateSystemBus busWithService;
  FakeLoginService logind(busWithService);
  SilentSocket silent;
  struct Case {
    const char* what;
    std::vector<std::string> env;
  };
  const Case cases[] = {
      {"no system bus", {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/bus", "XDG_SESSION_ID=c1"}},
      {"a bus without the service", {emptyBus.systemBusEnv(), "XDG_SESSION_ID=c1"}},
      {"the service without this session", {busWithService.systemBusEnv(), "XDG_SESSION_ID=unknown"}},
      {"the service and no session named", {busWithService.systemBusEnv(), "XDG_SESSION_ID="}},
      {"a bus that never answers", {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + silent.path, "XDG_SESSION_ID=c1"}},
  };
  for (const auto& c : cases) {
    Watcher watcher(session, c.env);
    for (int tap = 0; tap < 2; ++tap) {  // the second after the bus was tried, or rested
      const auto line = watcher.tap(session);
      EXPECT_TRUE(isChord(line)) << c.what << ": " << (line ? line->dump() : "nothing");
    }
  }
}

}  // namespace
}  // namespace qh::test
