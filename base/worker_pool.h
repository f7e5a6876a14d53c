#pragma once
// Threads kept for the life of the process to run the parts of one job at a time.
//
// The capture runs four parallel steps one after the other (drawing and reducing, filtering,
// compressing). A thread of its own for each part of each step costs a thread start, and
// the C library then hands each new thread a stack whose pages it has just given back to
// the kernel: every step faulted its stack in again. Kept threads start once and keep their
// stacks.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace qh {

class WorkerPool {
 public:
  // The pool shared by the whole process. A pool's threads are never stopped or joined:
  // they wait on it until the process ends, so a pool must never be destroyed (make one
  // with new and keep it).
  static WorkerPool& shared();

  // Runs work(0) … work(parts − 1) on the calling thread and at most `helpers` kept
  // threads (started on first need), and returns when all parts have finished. Parts are
  // handed out in order to whichever thread is free. Returns false, having run nothing,
  // when the pool is busy with another job (a call from inside a part, or from another
  // thread at the same moment): the caller then runs the parts some other way.
  bool run(int parts, int helpers, const std::function<void(int part)>& work);

  // How many kept threads have been started so far.
  int threads() const;

 private:
  void serve(unsigned seen);
  void runParts(std::unique_lock<std::mutex>& lock);

  std::atomic<bool> busy_ = false;  // set for the whole of one job (a flag, not a mutex:
                                    // the thread that holds it may ask again)
  mutable std::mutex state_;
  std::condition_variable wake_, finished_;
  const std::function<void(int)>* work_ = nullptr;
  int parts_ = 0, next_ = 0, done_ = 0, threads_ = 0;
  unsigned job_ = 0;
};

}  // namespace qh
