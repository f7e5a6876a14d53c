// The dictation shortcut watcher end to end: taps scripted on the simulated desktop's
// timeline, lock-file ownership between several watcher processes.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "tests/harness.h"

namespace qh::test {
namespace {

constexpr unsigned CHORD_FLAGS = 0xA0000;

// A desktop on which Shift+Option goes down at `atMs` and up `holdMs` later.
json tapDesktop(double atMs, double holdMs, json desktop = defaultDesktop()) {
  auto& timeline = desktop["timeline"];
  timeline.push_back({{"atMs", atMs}, {"patch", {{"input", {{"flags", CHORD_FLAGS}}}}}});
  timeline.push_back({{"atMs", atMs + holdMs}, {"patch", {{"input", {{"flags", 0}}}}}});
  return desktop;
}

json teamViewerInFront(json desktop = defaultDesktop(), const std::string& bundleId = "com.teamviewer.TeamViewer") {
  desktop["apps"].push_back({{"pid", 900}, {"bundleId", bundleId}});
  desktop["windows"].insert(desktop["windows"].begin(),
                            json{{"id", 90}, {"pid", 900}, {"layer", 0}, {"bounds", {{"x", 0}, {"y", 0}, {"width", 800}, {"height", 600}}}});
  return desktop;
}

std::vector<std::string> types(const std::vector<json>& lines) {
  std::vector<std::string> names;
  for (const auto& line : lines) names.push_back(line.value("type", "?"));
  return names;
}

// Starts a watcher on `lock` and returns its first line.
json firstLine(Process& watcher) { return watcher.nextLine().value_or(json()); }

TEST(Watcher, CleanTapIsReportedWithItsHold) {
  Sandbox box;
  Process watcher({.args = {"--lock", box.path("lock")}, .desktopFile = box.writeDesktop(tapDesktop(300, 120))});
  const auto owner = firstLine(watcher);
  EXPECT_EQ(owner["type"], "owner");
  EXPECT_EQ(owner["pid"], watcher.pid());
  const auto chord = watcher.nextLine().value_or(json());
  ASSERT_EQ(chord["type"], "chord") << chord;
  // Samples come every 33 ms while idle and every 17 ms while held.
  EXPECT_GE(chord["holdMs"].get<int>(), 120 - 34);
  EXPECT_LE(chord["holdMs"].get<int>(), 120 + 17 + 10);
  watcher.closeInput();
  const auto result = watcher.wait();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(types(result.lines), std::vector<std::string>{"exit"});
  EXPECT_EQ(result.lines[0]["reason"], "stdin-closed");
  const auto activity = box.journal("beginActivity");
  ASSERT_EQ(activity.size(), 1u);
  EXPECT_EQ(activity[0]["options"], 0xEFFFFF);
  EXPECT_EQ(activity[0]["reason"], "Watching for the Shift+Option dictation shortcut");
}

TEST(Watcher, HeldTooLongOrSpoiledTapsAreSilent) {
  Sandbox box;
  auto desktop = tapDesktop(100, 900);  // held past the limit
  // A tap with a key press in the middle.
  desktop["timeline"].push_back({{"atMs", 1300}, {"patch", {{"input", {{"flags", CHORD_FLAGS}}}}}});
  desktop["timeline"].push_back({{"atMs", 1350}, {"bump", {{"keyDown", 1}}}});
  desktop["timeline"].push_back({{"atMs", 1400}, {"patch", {{"input", {{"flags", 0}}}}}});
  desktop["timeline"].push_back({{"atMs", 1600}, {"signal", "TERM"}});
  Process watcher({.args = {"--lock", box.path("lock")}, .desktopFile = box.writeDesktop(desktop)});
  const auto result = watcher.wait();
  EXPECT_EQ(types(result.lines), std::vector<std::string>{"owner"});
}

TEST(Watcher, SuppressionReasons) {
  json locked = defaultDesktop();
  locked["session"]["CGSSessionScreenIsLocked"] = true;
  json lockedWithClient = teamViewerInFront(locked);
  json inactive = defaultDesktop();
  inactive["session"] = {{"kCGSSessionOnConsoleKey", false}, {"CGSSessionScreenIsLocked", true}};
  const struct {
    json desktop;
    std::string reason;
  } cases[] = {
      {teamViewerInFront(), "remote-desktop:com.teamviewer.TeamViewer"},
      {lockedWithClient, "screen-locked"},
      {inactive, "inactive-session"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    Sandbox box;
    Process watcher({.args = {"--lock", box.path("lock")}, .desktopFile = box.writeDesktop(tapDesktop(100, 100, c.desktop))});
    EXPECT_EQ(firstLine(watcher)["type"], "owner");
    const auto line = watcher.nextLine().value_or(json());
    EXPECT_EQ(line, json({{"type", "suppressed"}, {"reason", c.reason}}));
  }
}

// The simulated desktop is a Mac: an app named as the Linux client is named is no client.
TEST(Watcher, ALinuxClientsIdentifierIsNoRemoteDesktopHere) {
  Sandbox box;
  const auto desktop = tapDesktop(100, 100, teamViewerInFront(defaultDesktop(), "TeamViewer"));
  Process watcher({.args = {"--lock", box.path("lock")}, .desktopFile = box.writeDesktop(desktop)});
  EXPECT_EQ(firstLine(watcher)["type"], "owner");
  EXPECT_EQ(watcher.nextLine().value_or(json())["type"], "chord");
}

TEST(Watcher, SecondWatcherWaitsInStandbyAndTakesOver) {
  Sandbox box;
  const auto desktop = box.writeDesktop(defaultDesktop());
  const auto lock = box.path("locks/dictation.lock");
  Process first({.args = {"--lock", lock, "--label", "first/ünï"}, .desktopFile = desktop});
  EXPECT_EQ(firstLine(first)["type"], "owner");
  Process second({.args = {"--lock", lock, "--label", "second"}, .desktopFile = desktop});
  const auto standby = firstLine(second);
  EXPECT_EQ(standby, json({{"type", "standby"}, {"pid", second.pid()}, {"label", "second"},
                           {"owner", {{"pid", first.pid()}, {"label", "first/ünï"}}}}));
  first.closeInput();
  first.wait();
  EXPECT_EQ(firstLine(second), json({{"type", "owner"}, {"pid", second.pid()}, {"label", "second"}}));
  const auto content = box.readFile(lock).value_or("");
  EXPECT_EQ(json::parse(content), json({{"pid", second.pid()}, {"label", "second"}}));
  EXPECT_EQ(content.back(), '\n');
  struct stat info {};
  ASSERT_EQ(stat(lock.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(box.path("locks").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(Watcher, InputClosedInStandbyEndsWithoutOwnership) {
  Sandbox box;
  const auto desktop = box.writeDesktop(defaultDesktop());
  Process first({.args = {"--lock", box.path("lock")}, .desktopFile = desktop});
  EXPECT_EQ(firstLine(first)["type"], "owner");
  Process second({.args = {"--lock", box.path("lock")}, .desktopFile = desktop});
  EXPECT_EQ(firstLine(second)["type"], "standby");
  second.closeInput();
  const auto result = second.wait();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.lines, std::vector<json>{json({{"type", "exit"}, {"reason", "stdin-closed"}})});
}

TEST(Watcher, InputAlreadyClosedAtStart) {
  Sandbox box;
  const auto result = run({.args = {"--lock", box.path("lock")}, .desktopFile = box.writeDesktop(defaultDesktop())});
  EXPECT_EQ(result.status, 0);
  ASSERT_FALSE(result.lines.empty());
  EXPECT_EQ(result.lines.back(), json({{"type", "exit"}, {"reason", "stdin-closed"}}));
}

TEST(Watcher, DeletedLockFileIsRenewedAtTheNextTap) {
  Sandbox box;
  const auto lock = box.path("lock");
  Process watcher({.args = {"--lock", lock}, .desktopFile = box.writeDesktop(tapDesktop(600, 100))});
  EXPECT_EQ(firstLine(watcher)["type"], "owner");
  ASSERT_EQ(unlink(lock.c_str()), 0);
  EXPECT_EQ(watcher.nextLine().value_or(json()), json({{"type", "lock-renewed"}, {"label", "quillaven"}}));
  EXPECT_EQ(watcher.nextLine().value_or(json())["type"], "chord");
  EXPECT_EQ(json::parse(box.readFile(lock).value_or("null")), json({{"pid", watcher.pid()}, {"label", "quillaven"}}));
}

TEST(Watcher, ReplacedAndLockedFileSendsTheWatcherBackToStandby) {
  Sandbox box;
  const auto lock = box.path("lock");
  auto desktop = tapDesktop(800, 100);
  Process first({.args = {"--lock", lock, "--label", "a"}, .desktopFile = box.writeDesktop(desktop)});
  EXPECT_EQ(firstLine(first)["type"], "owner");
  ASSERT_EQ(unlink(lock.c_str()), 0);
  Process second({.args = {"--lock", lock, "--label", "b"}, .desktopFile = box.writeDesktop(defaultDesktop())});
  EXPECT_EQ(firstLine(second)["type"], "owner");
  // The tap at 800 ms finds another process's file at the path: no chord for it.
  EXPECT_EQ(first.nextLine().value_or(json()), json({{"type", "lock-lost"}, {"label", "a"}}));
  EXPECT_EQ(first.nextLine().value_or(json()),
            json({{"type", "standby"}, {"pid", first.pid()}, {"label", "a"}, {"owner", {{"pid", second.pid()}, {"label", "b"}}}}));
  second.closeInput();
  second.wait();
  EXPECT_EQ(first.nextLine().value_or(json())["type"], "owner");
  first.closeInput();
  const auto rest = first.wait();
  EXPECT_EQ(types(rest.lines), std::vector<std::string>{"exit"});
}

// Whether some process holds the lock on the file now at `path` (a probe lock fails).
bool fileAtPathIsLocked(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool busy = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return busy;
}

TEST(Watcher, StandbyTakesTheFileNowAtThePathNotTheOneItWaitedFor) {
  const struct {
    const char* change;
    bool replace;  // else the file is deleted
  } cases[] = {{"replaced", true}, {"deleted", false}};
  for (const auto& c : cases) {
    Sandbox box;
    const auto lock = box.path("lock");
    Process first({.args = {"--lock", lock, "--label", "a"}, .desktopFile = box.writeDesktop(defaultDesktop())});
    ASSERT_EQ(firstLine(first)["type"], "owner") << c.change;
    Process second({.args = {"--lock", lock, "--label", "b"}, .desktopFile = box.writeDesktop(defaultDesktop())});
    ASSERT_EQ(firstLine(second)["type"], "standby") << c.change;
    if (c.replace) {
      box.writeFile("fresh", "not the lock\n");
      ASSERT_EQ(rename(box.path("fresh").c_str(), lock.c_str()), 0);
    } else {
      ASSERT_EQ(unlink(lock.c_str()), 0);
    }
    // The lock it waited for arrives on a file no longer at the path; owning that one
    // would exclude nobody.
    first.signal(SIGKILL);
    EXPECT_EQ(second.nextLine().value_or(json()), json({{"type", "owner"}, {"pid", second.pid()}, {"label", "b"}}))
        << c.change;
    EXPECT_TRUE(fileAtPathIsLocked(lock)) << c.change;
    EXPECT_EQ(json::parse(box.readFile(lock).value_or("null")), json({{"pid", second.pid()}, {"label", "b"}})) << c.change;
    second.closeInput();
    EXPECT_EQ(types(second.wait().lines), std::vector<std::string>{"exit"}) << c.change;
  }
}

// Standard input stays open: closing it would race the lock failure to end the process.
Result runHoldingInput(const Options& options) {
  Process process(options);
  return process.wait();
}

TEST(Watcher, LockFailuresEndWithStatusTwo) {
  Sandbox box;
  box.writeFile("plain-file", "");
  mkdir(box.path("a-directory").c_str(), 0700);
  const auto desktop = box.writeDesktop(defaultDesktop());
  {
    const auto lock = box.path("plain-file/sub/lock");
    const auto result = runHoldingInput({.args = {"--lock", lock}, .desktopFile = desktop});
    EXPECT_EQ(result.status, 2);
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[0]["type"], "error");
    EXPECT_EQ(result.lines[0]["reason"], "lock-directory");
    EXPECT_TRUE(result.lines[0]["detail"].is_string());
    EXPECT_EQ(result.lines[1], json({{"type", "error"}, {"reason", "open-lock"}, {"errno", ENOTDIR}, {"lock", lock}}));
  }
  {
    const auto lock = box.path("a-directory");
    const auto result = runHoldingInput({.args = {"--lock", lock}, .desktopFile = desktop});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.lines, std::vector<json>{json({{"type", "error"}, {"reason", "open-lock"}, {"errno", EISDIR}, {"lock", lock}})});
  }
}

// The watcher truncates and rewrites its lock file: a path that is not a regular file of
// its own must never lead it to destroy or create another file.
TEST(Watcher, ALockPathThatIsNoRegularFileIsRefusedAndNothingElseIsTouched) {
  Sandbox box;
  const std::string precious = "the user's own file\n";
  box.writeFile("precious", precious);
  ASSERT_EQ(symlink(box.path("precious").c_str(), box.path("link").c_str()), 0);
  ASSERT_EQ(symlink(box.path("nowhere").c_str(), box.path("dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(box.path("fifo").c_str(), 0600), 0);
  const auto desktop = box.writeDesktop(defaultDesktop());
  const struct {
    const char* name;
    int error;
  } cases[] = {{"link", ELOOP}, {"dangling", ELOOP}, {"fifo", EINVAL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lock = box.path(c.name);
    const auto result = runHoldingInput({.args = {"--lock", lock}, .desktopFile = desktop});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.lines, std::vector<json>{json({{"type", "error"}, {"reason", "open-lock"}, {"errno", c.error}, {"lock", lock}})});
  }
  EXPECT_EQ(box.readFile("precious"), precious);
  EXPECT_FALSE(box.readFile("nowhere").has_value());
}

// Every owner and standby line carries the label, so one that is no text is refused
// before the lock is touched.
TEST(Watcher, ALabelThatIsNotUtf8IsAUsageError) {
  Sandbox box;
  const auto result = run({.args = {"--lock", box.path("lock"), "--label", "caf\xe9"},
                           .desktopFile = box.writeDesktop(defaultDesktop())});
  EXPECT_EQ(result.status, 64);
  ASSERT_EQ(result.lines.size(), 1u);
  EXPECT_EQ(result.lines[0]["type"], "error");
  EXPECT_EQ(result.lines[0]["reason"], "usage");
  EXPECT_FALSE(box.readFile("lock").has_value());
}

// A host that starts the watcher with standard output closed: a file opened next (the
// desktop's journal, the lock file) must not take descriptor 1 and receive the event lines.
TEST(Watcher, StartedWithStandardOutputClosedTheLockFileHoldsOnlyTheOwner) {
  Sandbox box;
  auto desktop = tapDesktop(100, 100);
  desktop["timeline"].push_back({{"atMs", 500}, {"signal", "TERM"}});
  const auto result = runHoldingInput({.args = {"-c", "exec \"$0\" --lock \"$1\" >&-", QH_BINARY, box.path("lock")},
                                       .desktopFile = box.writeDesktop(desktop),
                                       .program = "/bin/sh"});
  EXPECT_EQ(result.status, 128 + SIGTERM);
  const auto content = box.readFile("lock").value_or("");
  ASSERT_FALSE(content.empty());
  EXPECT_EQ(content.find('\n'), content.size() - 1) << content;
  const auto owner = json::parse(content);
  EXPECT_EQ(owner["label"], "quillaven");
  EXPECT_FALSE(owner.contains("type"));
  const auto journal = box.journal();
  ASSERT_FALSE(journal.empty());
  for (const auto& line : journal) EXPECT_TRUE(line.contains("effect")) << line;
}

// A standby reads only the start of a huge lock file: its content is then "not JSON".
TEST(Watcher, AHugeLockFileGivesAShortStandbyLine) {
  Sandbox box;
  const auto lock = box.path("lock");
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  const std::string content = "[\"" + std::string(1 << 20, 'x') + "\"]";
  ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  Process watcher({.args = {"--lock", lock}, .desktopFile = box.writeDesktop(defaultDesktop())});
  const auto standby = firstLine(watcher);
  EXPECT_EQ(standby["type"], "standby");
  EXPECT_TRUE(standby.contains("owner") && standby["owner"].is_null());
  close(fd);
}

TEST(Watcher, UnreadableOwnerContentIsNull) {
  for (const std::string content : {"not json at all", "42", "\"a string\"", "{\"pid\": 1", "\xff\xfe{}"}) {
    SCOPED_TRACE(content);
    Sandbox box;
    const auto lock = box.path("lock");
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ASSERT_EQ(flock(fd, LOCK_EX), 0);  // this test process holds the lock
    Process watcher({.args = {"--lock", lock}, .desktopFile = box.writeDesktop(defaultDesktop())});
    const auto standby = firstLine(watcher);
    EXPECT_EQ(standby["type"], "standby");
    EXPECT_TRUE(standby.contains("owner") && standby["owner"].is_null()) << standby;
    close(fd);  // releases the lock
    EXPECT_EQ(firstLine(watcher)["type"], "owner");
  }
}

TEST(Watcher, OwnerContentMayBeAnArray) {
  Sandbox box;
  const auto lock = box.path("lock");
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  const std::string content = "[1,{\"x\":\"y\"}]\n";
  ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  Process watcher({.args = {"--lock", lock}, .desktopFile = box.writeDesktop(defaultDesktop())});
  EXPECT_EQ(firstLine(watcher)["owner"], json::parse(content));
  close(fd);
}

TEST(Watcher, LockDescriptorNeverReachesAChild) {
  Sandbox box;
  const auto lock = box.path("lock");
  Process watcher({.args = {"--lock", lock}, .desktopFile = box.writeDesktop(defaultDesktop())});
  EXPECT_EQ(firstLine(watcher)["type"], "owner");
  // The watcher's lock descriptor is close-on-exec.
  bool found = false;
  const std::string fdDir = "/proc/" + std::to_string(watcher.pid()) + "/fd/";
  for (int fd = 3; fd < 64; ++fd) {
    char target[4096] = {};
    const auto n = readlink((fdDir + std::to_string(fd)).c_str(), target, sizeof target - 1);
    if (n <= 0 || std::string(target) != lock) continue;
    found = true;
    std::FILE* info = std::fopen(("/proc/" + std::to_string(watcher.pid()) + "/fdinfo/" + std::to_string(fd)).c_str(), "r");
    ASSERT_NE(info, nullptr);
    char line[256];
    unsigned flags = 0;
    while (std::fgets(line, sizeof line, info)) std::sscanf(line, "flags: %o", &flags);
    std::fclose(info);
    EXPECT_NE(flags & O_CLOEXEC, 0u);
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace qh::test
