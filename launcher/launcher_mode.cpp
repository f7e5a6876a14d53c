#include "launcher/launcher_mode.h"

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/arguments.h"
#include "base/emit.h"

extern char** environ;

namespace qh {
namespace {

constexpr int STATUS_USAGE = 64;
// The child was started but could not be waited for, so its status is unknown. EX_OSERR,
// of the same family as the usage status; 0 would tell the host the child succeeded.
constexpr int STATUS_WAIT_FAILED = 71;
constexpr int STATUS_NOT_STARTED = 127;

// The signals that ask a process to end (and the user signals, whose default also ends
// one). Sent to the launcher, they are passed on to the child, so that the two end
// together and the launcher still reports how the child ended.
constexpr int FORWARDED_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2};

// Set once the child exists; read by the forwarding handler.
volatile sig_atomic_t childPid = 0;

using DisclaimFunction = int (*)(posix_spawnattr_t*, int);

// The system's private disclaim call, where it has one. Looked up by name on every run,
// never linked: the executable has to start on systems without it.
void disclaimResponsibility(posix_spawnattr_t* attributes) {
  void* symbol = dlsym(RTLD_DEFAULT, "responsibility_spawnattrs_setdisclaim");
  if (!symbol) return;
  reinterpret_cast<DisclaimFunction>(symbol)(attributes, 1);
}

// The child starts with the signal settings programs expect: nothing blocked, whatever the
// launcher or its host had blocked, and at their defaults SIGPIPE, which the tool ignores
// for its own writes (a pipeline in a child shell would otherwise not end when its reader
// goes away), and SIGCHLD, which the launcher resets for itself. Any other disposition
// the host chose (an ignored SIGHUP, say) passes on as usual.
void startChildWithUsualSignals(posix_spawnattr_t* attributes) {
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigdefault(attributes, &defaults);
  sigset_t nothing;
  sigemptyset(&nothing);
  posix_spawnattr_setsigmask(attributes, &nothing);
  short flags = 0;
  posix_spawnattr_getflags(attributes, &flags);  // keeps whatever the disclaim may have set
  posix_spawnattr_setflags(attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
}

void forwardToChild(int signo) {
  const int savedErrno = errno;
  if (childPid > 0) kill(childPid, signo);
  errno = savedErrno;
}

// Blocks the forwarded signals until the handlers know the child, and hands back the mask
// to restore then: one that arrives in between waits and is passed on afterwards.
sigset_t holdForwardedSignals() {
  sigset_t forwarded, previous;
  sigemptyset(&forwarded);
  for (int signo : FORWARDED_SIGNALS) sigaddset(&forwarded, signo);
  sigprocmask(SIG_BLOCK, &forwarded, &previous);
  return previous;
}

// Installed only once the child runs: a handler does not survive exec, so installing it
// earlier would also take away from the child a signal its host had set to be ignored.
void forwardSignalsTo(pid_t child, const sigset_t& previousMask) {
  childPid = child;
  struct sigaction action = {};
  action.sa_handler = forwardToChild;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signo : FORWARDED_SIGNALS) sigaction(signo, &action, nullptr);
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
}

[[noreturn]] void failUsage() {
  std::fputs("--run-disclaimed needs an absolute program path\n", stderr);
  endProcess(STATUS_USAGE);
}

[[noreturn]] void endWithChildStatus(pid_t child, const std::string& path) {
  int waitStatus = 0;
  pid_t waited;
  while ((waited = waitpid(child, &waitStatus, 0)) < 0 && errno == EINTR) {
  }
  if (waited < 0) {
    std::fprintf(stderr, "Could not wait for %s: %s\n", path.c_str(), std::strerror(errno));
    endProcess(STATUS_WAIT_FAILED);
  }
  endProcess(shellStatus(waitStatus));
}

}  // namespace

int shellStatus(int waitStatus) {
  const int signal = waitStatus & 0x7f;
  if (signal != 0) return 128 + signal;
  return (waitStatus >> 8) & 0xff;
}

void runLauncherMode() {
  const auto& args = arguments();  // element 0 is "--run-disclaimed"
  if (args.size() < 2 || args[1].empty() || args[1][0] != '/') failUsage();
  const std::string& path = args[1];

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  disclaimResponsibility(&attributes);
  startChildWithUsualSignals(&attributes);

  // The child's first argument is the full path; the rest are passed on unchanged.
  std::vector<std::string> childArgs(args.begin() + 1, args.end());
  std::vector<char*> argv;
  for (auto& arg : childArgs) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // A host that ignores SIGCHLD would have the system reap the child, leaving nothing to
  // wait for and no status to report.
  signal(SIGCHLD, SIG_DFL);
  const sigset_t previousMask = holdForwardedSignals();
  pid_t child = 0;
  const int error = posix_spawn(&child, path.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    std::fprintf(stderr, "Could not start %s: %s\n", path.c_str(), std::strerror(error));
    endProcess(STATUS_NOT_STARTED);
  }
  forwardSignalsTo(child, previousMask);
  endWithChildStatus(child, path);
}

}  // namespace qh
