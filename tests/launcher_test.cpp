// "--run-disclaimed": starting a program, passing on its status and arguments.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace qh::test {
namespace {

const std::string USAGE_LINE = "--run-disclaimed needs an absolute program path\n";

std::vector<std::string> splitNul(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// A host with its own signal settings, which the tool inherits.
struct Host {
  std::vector<int> ignored;
  std::vector<int> defaulted;
  std::vector<int> blocked;
};

// Runs "--run-disclaimed" with `launcherArgs`, started by `host`.
Options launchedBy(const Host& host, const std::vector<std::string>& launcherArgs) {
  std::vector<std::string> args;
  for (int signo : host.ignored) args.insert(args.end(), {"-i", std::to_string(signo)});
  for (int signo : host.defaulted) args.insert(args.end(), {"-d", std::to_string(signo)});
  for (int signo : host.blocked) args.insert(args.end(), {"-b", std::to_string(signo)});
  args.insert(args.end(), {binary(), "--run-disclaimed"});
  args.insert(args.end(), launcherArgs.begin(), launcherArgs.end());
  return {.args = args, .program = QH_SIGNAL_HOST};
}

const struct {
  const char* script;
  int status;
} SHELL_ENDINGS[] = {
    {"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -KILL $$", 137}, {"kill -TERM $$", 143},
};

unsigned long long maskBit(int signo) { return 1ULL << (signo - 1); }

// The child's blocked and ignored signals, from its "SigBlk:" and "SigIgn:" status lines.
struct SignalState {
  unsigned long long blocked = ~0ULL;
  unsigned long long ignored = ~0ULL;
};

SignalState signalStateOf(const std::string& statusLines) {
  SignalState state;
  std::sscanf(statusLines.c_str(), "SigBlk: %llx SigIgn: %llx", &state.blocked, &state.ignored);
  return state;
}

// A child shell that sets `traps`, writes its process id as a JSON line and runs until a
// signal ends it. It leaves no core file when SIGQUIT ends it, lets go of the tool's
// output so that a child left running does not hold the test's pipes open, and sleeps
// briefly at a time so that a trap runs promptly.
std::string waitingChild(const std::string& traps) {
  return "ulimit -c 0; " + traps + " echo \"{\\\"pid\\\":$$}\"; exec >/dev/null 2>&1; while :; do sleep 0.05; done";
}

bool processGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

TEST(Launcher, UsageWithoutAbsolutePath) {
  const std::vector<std::vector<std::string>> cases = {
      {"--run-disclaimed"}, {"--run-disclaimed", "tools/run"}, {"--run-disclaimed", ""},
      {"--run-disclaimed", "true"},  // nothing is searched on PATH
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(json(args).dump());
    const auto result = run({.args = args});
    EXPECT_EQ(result.status, 64);
    EXPECT_EQ(result.err, USAGE_LINE);
    EXPECT_EQ(result.out, "");
  }
}

TEST(Launcher, ExitStatusAsAShellReportsIt) {
  for (const auto& c : SHELL_ENDINGS) {
    SCOPED_TRACE(c.script);
    const auto result = run({.args = {"--run-disclaimed", "/bin/sh", "-c", c.script}});
    EXPECT_EQ(result.status, c.status);
    EXPECT_FALSE(result.killedBySignal);
  }
}

TEST(Launcher, ExitStatusWhenTheHostIgnoresSigchld) {
  // Inherited as is, the setting would have the system reap the child before the wait.
  for (const auto& c : SHELL_ENDINGS) {
    SCOPED_TRACE(c.script);
    const auto result = run(launchedBy({.ignored = {SIGCHLD}}, {"/bin/sh", "-c", c.script}));
    EXPECT_EQ(result.status, c.status);
    EXPECT_FALSE(result.killedBySignal);
    EXPECT_EQ(result.err, "");
  }
}

TEST(Launcher, AFailedWaitIsReportedNotTakenForSuccess) {
  const auto result = run({.args = {"--run-disclaimed", QH_PRINT_ARGS},
                           .env = {std::string("LD_PRELOAD=") + QH_WAIT_FAILS,
                                   "ASAN_OPTIONS=verify_asan_link_order=0"},
                           .program = interposableBinary()});
  EXPECT_EQ(result.status, 71);
  EXPECT_EQ(result.err, std::string("Could not wait for ") + QH_PRINT_ARGS + ": " + std::strerror(ECHILD) + "\n");
}

TEST(Launcher, ChildPipelineEndsWhenItsReaderGoesAway) {
  // The tool ignores SIGPIPE for its own writes; the child must not inherit that.
  const auto result = run(
      {.args = {"--run-disclaimed", "/bin/bash", "-c", "yes | head -c1 >/dev/null; echo ${PIPESTATUS[0]}"}});
  EXPECT_EQ(result.out, "141\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(Launcher, ChildStartsWithNothingBlockedAndTheUsualDispositions) {
  const Host host = {.ignored = {SIGCHLD, SIGHUP}, .blocked = {SIGINT, SIGTERM, SIGUSR1}};
  const auto result = run(launchedBy(host, {"/bin/grep", "-E", "^Sig(Blk|Ign):", "/proc/self/status"}));
  ASSERT_EQ(result.status, 0) << result.err;
  const SignalState child = signalStateOf(result.out);
  EXPECT_EQ(child.blocked, 0u) << result.out;
  EXPECT_EQ(child.ignored & (maskBit(SIGPIPE) | maskBit(SIGCHLD)), 0u) << result.out;
  // A signal the host chose to ignore, as nohup does, stays ignored.
  EXPECT_NE(child.ignored & maskBit(SIGHUP), 0u) << result.out;
}

TEST(Launcher, ChildCanEndItselfWithASignalTheHostBlocked) {
  const auto result = run(launchedBy({.blocked = {SIGTERM}}, {"/bin/sh", "-c", "kill -TERM $$; exit 9"}));
  EXPECT_EQ(result.status, 143);
  EXPECT_FALSE(result.killedBySignal);
}

TEST(Launcher, SignalsToTheLauncherReachTheChild) {
  const struct {
    int signo;
    const char* name;
  } forwarded[] = {{SIGHUP, "HUP"}, {SIGINT, "INT"},   {SIGQUIT, "QUIT"},
                   {SIGTERM, "TERM"}, {SIGUSR1, "USR1"}, {SIGUSR2, "USR2"}};
  // The child inherits what its host ignores (a test run in the background ignores
  // SIGINT and SIGQUIT), so this host sets each signal to its default.
  Host host;
  for (const auto& f : forwarded) host.defaulted.push_back(f.signo);
  for (const auto& f : forwarded) {
    for (const bool trapped : {true, false}) {
      SCOPED_TRACE(std::string(f.name) + (trapped ? ", trapped" : ", not trapped"));
      const std::string traps = trapped ? std::string("trap 'exit 5' ") + f.name + ";" : "";
      Process launcher(launchedBy(host, {"/bin/sh", "-c", waitingChild(traps)}));
      const auto ready = launcher.nextLine();
      ASSERT_TRUE(ready && ready->contains("pid"));
      const pid_t child = (*ready)["pid"].get<pid_t>();
      launcher.signal(f.signo);
      const auto result = launcher.wait();
      EXPECT_FALSE(result.killedBySignal);
      EXPECT_EQ(result.status, trapped ? 5 : 128 + f.signo);
      // The launcher waited for the child, so nothing of it is left running.
      EXPECT_TRUE(processGone(child));
      if (!processGone(child)) kill(child, SIGKILL);
    }
  }
}

TEST(Launcher, SpawnFailureNamesTheError) {
  Sandbox box;
  box.writeFile("not-executable", "#!/bin/sh\n");
  const struct {
    std::string path;
    int error;
  } cases[] = {{"/nonexistent/program", ENOENT}, {box.path("not-executable"), EACCES}};
  for (const auto& c : cases) {
    const auto result = run({.args = {"--run-disclaimed", c.path}});
    EXPECT_EQ(result.status, 127);
    EXPECT_EQ(result.err, "Could not start " + c.path + ": " + std::strerror(c.error) + "\n");
  }
}

TEST(Launcher, ArgumentsReachTheChildUnchanged) {
  const std::vector<std::string> passed = {"two words", "", "--lock", "ü/\\\"", " "};
  std::vector<std::string> args = {"--run-disclaimed", QH_PRINT_ARGS};
  args.insert(args.end(), passed.begin(), passed.end());
  const auto result = run({.args = args, .env = {"QH_EXIT_STATUS=7"}});
  EXPECT_EQ(result.status, 7);
  std::vector<std::string> expected = {QH_PRINT_ARGS};  // the full path comes first
  expected.insert(expected.end(), passed.begin(), passed.end());
  EXPECT_EQ(splitNul(result.out), expected);
}

TEST(Launcher, DisclaimsWhereTheSystemOffersIt) {
  Sandbox box;
  const auto log = box.path("disclaim.log");
  const auto result = run({.args = {"--run-disclaimed", "/bin/sh", "-c", "exit 5"},
                           .env = {std::string("LD_PRELOAD=") + QH_DISCLAIM_PROBE, "QH_DISCLAIM_LOG=" + log,
                                   // a sanitiser runtime insists on coming first; the probe is harmless
                                   "ASAN_OPTIONS=verify_asan_link_order=0"},
                           .program = interposableBinary()});
  EXPECT_EQ(result.status, 5);
  // Called once, by the launcher (the child shell has no reason to), with live attributes.
  EXPECT_EQ(box.readFile(log).value_or(""), "attributes=initialised flags=0 disclaim=1\n");
}

TEST(Launcher, StartsWithoutTheDisclaimWhereItIsMissing) {
  Sandbox box;
  const auto log = box.path("disclaim.log");
  const auto result = run({.args = {"--run-disclaimed", "/bin/sh", "-c", "exit 5"},
                           .env = {"QH_DISCLAIM_LOG=" + log}});
  EXPECT_EQ(result.status, 5);
  EXPECT_FALSE(box.readFile(log).has_value());
}

}  // namespace
}  // namespace qh::test
