// One guard check of the pointer tool, in process, on the built-in desktop: the work the
// tool does before every event. Whole actions: bench/pointer_actions.sh. Run:
//   bash scripts/build.sh build-bench -DQUILLAVEN_BENCHMARKS=ON -- pointer_bench
//   build-bench/bench/pointer_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>

#include "platform/sim/sim_desktop.h"
#include "pointer/human_input.h"
#include "pointer/pointer_action.h"
#include "pointer/pointer_guard.h"

namespace {

void guardCheck(benchmark::State& state) {
  qh::sim::installDesktop(std::make_unique<qh::sim::Desktop>(qh::sim::defaultDesktopDocument(), ".",
                                                               std::chrono::steady_clock::now()));
  auto& pointer = qh::pointerAction();
  pointer.input.type = "click";
  pointer.input.targetBundleId = "com.example.notes";
  pointer.input.targetPid = 501;
  pointer.input.windowId = 42;
  pointer.input.windowBounds = {10, 40, 230, 408};
  pointer.parentPid = getppid();
  pointer.inputBaseline = qh::humanInputCount();
  pointer.targetWasFront = true;
  for (auto _ : state) qh::ensurePointerTarget();
}

}  // namespace

BENCHMARK(guardCheck)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
