#include "base/ending_signals.h"

#include <signal.h>

#include <vector>

#include "base/run_loop.h"

namespace qh {
namespace {

// Every signal whose default action ends the process and that is not a fault of the
// instruction the process was running: SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS and
// SIGABRT still end it at once, since its state can no longer be trusted. SIGPIPE is
// ignored from the start (app/main.cpp); SIGKILL and SIGSTOP cannot be caught.
std::vector<int> endingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGTERM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO};
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGRTMIN
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) signals.push_back(signo);
#endif
  return signals;
}

bool hasDefaultDisposition(int signo) {
  struct sigaction current {};
  if (sigaction(signo, nullptr, &current) != 0) return false;
  return !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
}

}  // namespace

void catchEndingSignals(const std::function<void(int signo)>& handler) {
  for (const int signo : endingSignals()) {
    if (signo != SIGTERM && !hasDefaultDisposition(signo)) continue;
    RunLoop::main().watchSignal(signo, [handler, signo] { handler(signo); });
  }
}

}  // namespace qh
