#include "base/parallel_parts.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "base/worker_pool.h"

namespace qh {
namespace {

// Asked once: the library reads a file under /sys for it on every call.
int cores() {
  static const int count = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return count;
}

}  // namespace

int partsFor(long items, long smallestPart) {
  const long worthwhile = smallestPart > 0 ? items / smallestPart : items;
  return static_cast<int>(std::clamp(worthwhile, 1L, static_cast<long>(cores())));
}

void runInParallel(int parts, const std::function<void(int part)>& work) {
  if (parts <= 1) {
    if (parts == 1) work(0);
    return;
  }
  // More parts than cores still run at the same time, as a caller asking for them expects.
  if (WorkerPool::shared().run(parts, std::max(cores(), parts) - 1, work)) return;
  // The pool is busy (a part splitting its own work, or a second caller): threads of their own.
  std::vector<std::jthread> helpers;
  for (int part = 1; part < parts; ++part) helpers.emplace_back(work, part);
  work(0);
}  // the helpers join as they go out of scope

long partStart(long items, int parts, int part) {
  return items / parts * part + std::min<long>(part, items % parts);
}

}  // namespace qh
