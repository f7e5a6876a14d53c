#include "base/run_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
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

bool RunLoop::waitForWork(int fd, std::optional<Clock::duration> timeout) {
  using namespace std::chrono;
  timespec rest{};
  if (timeout) {
    const auto ns = std::max<std::int64_t>(duration_cast<nanoseconds>(*timeout).count(), 0);
    rest = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  }
  // To the nanosecond, so one sleep ends each wait: a timeout in whole milliseconds would
  // need a second sleep for the rest, and a second wake-up, late by as much again.
  pollfd fds[] = {{wakeRead_, POLLIN, 0}, {fd, POLLIN, 0}};  // poll skips a negative fd
  if (ppoll(fds, 2, timeout ? &rest : nullptr, nullptr) <= 0) return false;
  return fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void RunLoop::runUntil(Clock::time_point deadline) {
  for (;;) {
    turnOnce();
    const auto now = Clock::now();
    if (now >= deadline) return;
    waitForWork(-1, deadline - now);
  }
}

void RunLoop::runFor(double seconds) {
  runUntil(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(seconds)));
}

bool RunLoop::runUntilReadable(int fd, std::optional<Clock::time_point> deadline) {
  for (;;) {
    turnOnce();
    // A deadline already past still looks at the descriptor once.
    const auto timeout = deadline ? std::optional(*deadline - Clock::now()) : std::nullopt;
    if (waitForWork(fd, timeout)) return true;
    if (deadline && Clock::now() >= *deadline) return false;
  }
}

}  // namespace qh
