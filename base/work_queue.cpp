#include "base/work_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace qh {

WorkQueue::WorkQueue() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WorkQueue::~WorkQueue() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

void WorkQueue::post(Work work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  const std::uint64_t one = 1;
  (void)!write(wakeFd_, &one, sizeof one);
}

void WorkQueue::runQueued() {
  // The counter is emptied before the batch is taken: work posted after this point leaves
  // the descriptor readable again, so it is never left waiting unnoticed.
  std::uint64_t count = 0;
  (void)!read(wakeFd_, &count, sizeof count);
  std::deque<Work> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& work : batch) work();
}

}  // namespace qh
