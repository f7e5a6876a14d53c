// Building the key table for one request: 512 translations of the current layout.
// Goal: at most 1 ms per build. Run:
//   bash scripts/build.sh build-bench -DQUILLAVEN_BENCHMARKS=ON -- layout_keys_bench
//   build-bench/bench/layout_keys_bench
// on X11, bash bench/x11_keyboard.sh.
#include <benchmark/benchmark.h>

#include "keyboard/layout_keys.h"

namespace {

// Through the seam, as the tool does it, on the built-in desktop's US layout.
void BM_CurrentLayoutKeys(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qh::currentLayoutKeys());
}
BENCHMARK(BM_CurrentLayoutKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
