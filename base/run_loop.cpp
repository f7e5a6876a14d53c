#include "base/run_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <map>

namespace qh {
namespace {

// A signal handler may only write to a descriptor, so each watched signal writes its
// number down the loop's wake-up pipe; the loop turns it into queued work.
std::atomic<int> signalPipe{-1};
std::mutex handlersMutex;
std::map<int, RunLoop::Work>& signalHandlers() {
  static std::map<int, RunLoop::Work> handlers;
  return handlers;
}

void onSignal(int signo) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signo);
  const int fd = signalPipe.load();
  if (fd >= 0) (void)!write(fd, &byte, 1);
  errno = saved;
}

constexpr unsigned char WAKE = 0;  // a byte that names no signal: new work was posted

}  // namespace

RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

RunLoop::RunLoop() {
  int fds[2];
  if (pipe(fds) == 0) {
    for (int fd : fds) {
      fcntl(fd, F_SETFD, FD_CLOEXEC);
      fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
  }
}

RunLoop::~RunLoop() {
  if (signalPipe.load() == wakeWrite_) signalPipe.store(-1);
  close(wakeRead_);
  close(wakeWrite_);
}

void RunLoop::post(Work work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  const unsigned char byte = WAKE;
  (void)!write(wakeWrite_, &byte, 1);
}

void RunLoop::watchSignal(int signo, Work handler) {
  {
    std::lock_guard lock(handlersMutex);
    signalHandlers()[signo] = std::move(handler);
  }
  signalPipe.store(wakeWrite_);
  struct sigaction action {};
  action.sa_handler = onSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signo, &action, nullptr);
}

void RunLoop::drainWakeups() {
  unsigned char bytes[64];
  for (;;) {
    const ssize_t n = read(wakeRead_, bytes, sizeof bytes);
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) {
      if (bytes[i] == WAKE) continue;
      Work handler;
      {
        std::lock_guard lock(handlersMutex);
        const auto it = signalHandlers().find(bytes[i]);
        if (it != signalHandlers().end()) handler = it->second;
      }
      if (handler) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(handler));
      }
    }
  }
}

void RunLoop::runQueued() {
  std::deque<Work> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& work : batch) work();
}

void RunLoop::turnOnce() {
  drainWakeups();
  runQueued();  // work queued by this batch waits for the next turn
}

void RunLoop::waitForWork(Clock::duration timeout) {
  using namespace std::chrono;
  const auto wholeMs = duration_cast<milliseconds>(timeout);
  if (wholeMs.count() >= 1) {
    pollfd pfd{wakeRead_, POLLIN, 0};
    poll(&pfd, 1, static_cast<int>(wholeMs.count()));
    return;
  }
  // Less than a millisecond left: poll cannot wait that finely, so sleep it off.
  const auto ns = duration_cast<nanoseconds>(timeout).count();
  if (ns <= 0) return;
  timespec rest{0, static_cast<long>(ns)};
  nanosleep(&rest, nullptr);
}

void RunLoop::runUntil(Clock::time_point deadline) {
  for (;;) {
    turnOnce();
    const auto now = Clock::now();
    if (now >= deadline) return;
    waitForWork(deadline - now);
  }
}

void RunLoop::runFor(double seconds) {
  runUntil(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(seconds)));
}

}  // namespace qh
