#include "capture/parallel_parts.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace qh {

int partsFor(long items, long smallestPart) {
  const long cores = std::max(1u, std::thread::hardware_concurrency());
  const long worthwhile = smallestPart > 0 ? items / smallestPart : items;
  return static_cast<int>(std::clamp(worthwhile, 1L, cores));
}

void runInParallel(int parts, const std::function<void(int part)>& work) {
  std::vector<std::jthread> helpers;
  for (int part = 1; part < parts; ++part) helpers.emplace_back(work, part);
  if (parts > 0) work(0);
}  // the helpers join as they go out of scope

long partStart(long items, int parts, int part) {
  return items / parts * part + std::min<long>(part, items % parts);
}

}  // namespace qh
