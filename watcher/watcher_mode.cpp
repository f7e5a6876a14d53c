#include "watcher/watcher_mode.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "base/arguments.h"
#include "base/emit.h"
#include "base/json_text.h"
#include "base/run_loop.h"
#include "platform/input_readings.h"
#include "platform/input_state.h"
#include "platform/modifiers.h"
#include "platform/workspace.h"
#include "watcher/chord_detector.h"
#include "watcher/lock_file.h"
#include "watcher/suppression.h"

namespace qh {
namespace {

constexpr int STATUS_USAGE = 64;

// Keeps the system from throttling the polls (App Nap) while idle sleep stays allowed.
constexpr std::uint64_t USER_INITIATED_ALLOWING_IDLE_SLEEP = 0xEFFFFF;

// Reads standard input only to notice its end, which is how the host stops the watcher.
void watchStandardInput() {
  char buffer[256];
  for (;;) {
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    emitAndEnd({{"type", "exit"}, {"reason", "stdin-closed"}}, 0);
  }
}

// The moment of the run loop's clock that nowMs calls `ms` (both count from the same epoch).
RunLoop::Clock::time_point clockAt(double ms) {
  return RunLoop::Clock::time_point(
      std::chrono::duration_cast<RunLoop::Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}

class Watcher {
 public:
  explicit Watcher(std::string lockPath) : lockPath_(std::move(lockPath)) {}

  [[noreturn]] void run() {
    // One reading before the lock: a backend that follows the input from events starts
    // following it now, so a tap right after the "owner" line already counts.
    platform::inputState().flags();
    lockFd_ = acquireOwnership(lockPath_);
    inputArrives_ = platform::inputState().followOnCaller();
    for (;;) waitForNextPoll(poll());
  }

 private:
  // One poll; returns the flag word it read.
  std::uint64_t poll() {
    auto& input = platform::inputState();
    input.catchUp();
    Sample sample;
    sample.flags = input.flags();
    sample.keyDowns = input.eventCount(platform::CountedEvent::keyDown);
    sample.otherEvents = otherEvents();
    if ((sample.flags & MODIFIERS) != 0) {  // asked only while it can matter
      sample.mouseButtonHeld = mouseButtonHeld();
      sample.secureInput = input.secureInputEnabled();
    }
    sample.tMs = nowMs();
    if (const auto hold = detector_.step(sample)) fire(*hold);
    return sample.flags;
  }

  // Where the backend tells when input arrives, the watcher sleeps until it does, or
  // until the detector has a decision due with the input as it is; no timer wakes an
  // idle watcher. Elsewhere it polls at the fixed pace.
  void waitForNextPoll(std::uint64_t flags) {
    if (inputArrives_ < 0) {
      usleep((flags & MODIFIERS) != 0 ? ACTIVE_PERIOD_US : IDLE_PERIOD_US);
      return;
    }
    std::optional<RunLoop::Clock::time_point> deadline;
    if (const auto dueMs = detector_.decisionDueMs(flags)) deadline = clockAt(*dueMs);
    RunLoop::main().runUntilReadable(inputArrives_, deadline);
  }

  void fire(double holdMs) {
    if (!stillOwnLockFile()) return;  // the tap is dropped
    if (const auto reason = suppressionReason()) {
      emit({{"type", "suppressed"}, {"reason", *reason}});
    } else {
      emit({{"type", "chord"}, {"holdMs", static_cast<std::int64_t>(holdMs)}});
    }
  }

  // Checked only when a tap fires: whether the file at the lock path is still the one
  // this process holds. A replaced file is taken over when its lock is free; otherwise
  // the watcher goes back to standby and starts over with a fresh detector.
  bool stillOwnLockFile() {
    if (inode(lockFd_) == inode(lockPath_)) return true;
    if (const auto renewed = renewOwnership(lockPath_)) {
      close(lockFd_);
      lockFd_ = *renewed;
      emit({{"type", "lock-renewed"}, {"label", lockLabel()}});
      return true;
    }
    emit({{"type", "lock-lost"}, {"label", lockLabel()}});
    close(lockFd_);
    // The wait for the lock may last long: the backend takes the input in meanwhile.
    platform::inputState().followOnOwnThread();
    lockFd_ = acquireOwnership(lockPath_);
    inputArrives_ = platform::inputState().followOnCaller();
    detector_ = ChordDetector{};
    return false;
  }

  std::string lockPath_;
  int lockFd_ = -1;
  int inputArrives_ = -1;  // readable when input has arrived; -1: poll at the fixed pace
  ChordDetector detector_;
};

}  // namespace

double nowMs() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()) / 1e6;
}

void runWatcherMode(const std::string& lockPath) {
  const auto label = argument("--label").value_or("quillaven");
  // Every owner and standby line carries the label: one that cannot be written as JSON
  // text would leave the host never learning who holds the lock.
  if (!isValidUtf8(label)) {
    emitAndEnd({{"type", "error"}, {"reason", "usage"}, {"detail", "--label <label> must be UTF-8 text"}},
               STATUS_USAGE);
  }
  setLockLabel(label);
  std::thread(watchStandardInput).detach();
  platform::workspace().beginActivity(USER_INITIATED_ALLOWING_IDLE_SLEEP,
                                      "Watching for the Shift+Option dictation shortcut");
  Watcher(lockPath).run();
}

}  // namespace qh
