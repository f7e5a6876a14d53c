// Cost of one detector step, the work of every poll.
#include <benchmark/benchmark.h>

#include "platform/modifiers.h"
#include "watcher/chord_detector.h"

namespace {

void BM_StepIdle(benchmark::State& state) {
  qh::ChordDetector detector;
  qh::Sample sample;
  for (auto _ : state) {
    sample.tMs += 33.3;
    benchmark::DoNotOptimize(detector.step(sample));
  }
}
BENCHMARK(BM_StepIdle);

// A full tap every six samples: idle, down, held, held, released, idle.
void BM_StepTapping(benchmark::State& state) {
  qh::ChordDetector detector;
  qh::Sample sample;
  const std::uint64_t pattern[] = {0, qh::CHORD, qh::CHORD, qh::CHORD, 0, 0};
  std::size_t i = 0;
  for (auto _ : state) {
    sample.tMs += 100;
    sample.flags = pattern[i++ % 6];
    benchmark::DoNotOptimize(detector.step(sample));
  }
}
BENCHMARK(BM_StepTapping);

}  // namespace
