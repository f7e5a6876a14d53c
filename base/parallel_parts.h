#pragma once
// Splitting a piece of work over the machine's cores: the capture's large steps (drawing,
// downscaling, compressing) work on runs of rows that do not depend on each other.
#include <functional>

namespace qh {

// How many parts are worth making for `items` items when each part should hold at least
// `smallestPart` of them: one per core, fewer for small jobs, at least one.
int partsFor(long items, long smallestPart);

// Runs work(0) … work(parts − 1) at the same time, on the calling thread and threads kept
// for the process's life (WorkerPool), and returns when all have finished.
void runInParallel(int parts, const std::function<void(int part)>& work);

// The first item of `part` when `items` items are split into `parts` runs whose lengths
// differ by at most one; part `parts` gives `items`.
long partStart(long items, int parts, int part);

}  // namespace qh
