// The pointer tool's costs: the wall time of whole actions (one process each, on the
// built-in desktop) against the waits the action must make, and one guard check in
// process. Run:
//   bash scripts/build.sh build-bench -DQUILLAVEN_BENCHMARKS=ON -- pointer_bench
//   build-bench/bench/pointer_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/sim/sim_desktop.h"
#include "pointer/human_input.h"
#include "pointer/pointer_action.h"
#include "pointer/pointer_guard.h"

extern char** environ;

namespace {

const char* const BASE_REQUEST =
    R"("targetBundleId":"com.example.notes","targetPid":501,"windowId":42,)"
    R"("windowBounds":{"x":10,"y":40,"width":230,"height":408},"x":100,"y":200)";

// Runs the helper once with `request` on standard input; returns the wall time in seconds.
double runOnce(const std::string& request) {
  char path[] = "/tmp/pointer-bench-XXXXXX";
  const int fd = mkstemp(path);
  (void)!write(fd, request.data(), request.size());
  lseek(fd, 0, SEEK_SET);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char mode[] = "--computer-pointer";
  char program[] = QH_BINARY;
  char* argv[] = {program, mode, nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  close(fd);
  unlink(path);
  return std::chrono::duration<double>(end - start).count();
}

// `mandated`: the sum of the action's waits in seconds; the "ratio" counter is the wall
// time over it (the goal is at most 1.05).
void action(benchmark::State& state, std::string fields, double mandated) {
  unsetenv("QUILLAVEN_SIM_DESKTOP");  // the built-in desktop, no journal
  const std::string request = "{" + fields + BASE_REQUEST + "}";
  double total = 0;
  for (auto _ : state) {
    const double seconds = runOnce(request);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / mandated;
}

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

BENCHMARK_CAPTURE(action, invalid_request_process_only, std::string(R"("type":"tap",)"), 1.0)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(action, click, std::string(R"("type":"click",)"), 0.172)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(action, double_click, std::string(R"("type":"click","double":true,)"), 0.252)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(action, drag, std::string(R"("type":"drag","x2":200,"y2":300,)"), 0.392)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(guardCheck)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
