#pragma once
// Work for the overlay's main thread, queued from any thread. The queue has a descriptor
// that polls readable while work waits, so the main thread can sleep on it and on the X
// connection at once and wake for whichever comes first.
#include <deque>
#include <functional>
#include <mutex>

namespace qh::platform::wayland {

class WorkQueue {
 public:
  using Work = std::function<void()>;

  WorkQueue();
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // Queues `work` from any thread.
  void post(Work work);
  // Readable while work waits; -1 if the descriptor could not be made.
  int descriptor() const { return wakeFd_; }
  // Runs the work queued so far, in submission order, on the calling thread; work queued
  // meanwhile waits for the next call.
  void runQueued();

 private:
  int wakeFd_ = -1;
  std::mutex mutex_;
  std::deque<Work> queue_;
};

}  // namespace qh::platform::wayland
