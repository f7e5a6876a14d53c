#include "base/worker_pool.h"

#include <thread>

namespace qh {

WorkerPool& WorkerPool::shared() {
  // Never destroyed: its threads wait on it until the process ends.
  static WorkerPool* pool = new WorkerPool;
  return *pool;
}

int WorkerPool::threads() const {
  const std::lock_guard lock(state_);
  return threads_;
}

// Takes parts of the current job until none is left; called with `state_` locked.
void WorkerPool::runParts(std::unique_lock<std::mutex>& lock) {
  while (next_ < parts_) {
    const int part = next_++;
    const auto* work = work_;
    lock.unlock();
    (*work)(part);
    lock.lock();
    if (++done_ == parts_) finished_.notify_all();
  }
}

// `seen` is the last job before the thread was started: the job that starts it is still
// to be served, though it was posted before the thread could first look.
void WorkerPool::serve(unsigned seen) {
  std::unique_lock lock(state_);
  for (;;) {
    wake_.wait(lock, [&] { return job_ != seen; });
    seen = job_;
    runParts(lock);
  }
}

bool WorkerPool::run(int parts, int helpers, const std::function<void(int part)>& work) {
  if (busy_.exchange(true, std::memory_order_acquire)) return false;
  std::unique_lock lock(state_);
  for (; threads_ < helpers && threads_ < parts - 1; ++threads_) std::thread([this, seen = job_] { serve(seen); }).detach();
  work_ = &work;
  parts_ = parts;
  next_ = done_ = 0;
  ++job_;
  wake_.notify_all();
  runParts(lock);
  finished_.wait(lock, [&] { return done_ == parts_; });
  work_ = nullptr;
  busy_.store(false, std::memory_order_release);
  return true;
}

}  // namespace qh
