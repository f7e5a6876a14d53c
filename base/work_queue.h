#pragma once
// Work for a thread that sleeps in poll (an overlay's main thread), queued from any
// thread. The queue has a descriptor that polls readable while work waits, so that thread
// can sleep on it and on its display connection at once and wake for whichever comes first.
#include <deque>
#include <functional>
#include <mutex>

namespace qh {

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

}  // namespace qh
