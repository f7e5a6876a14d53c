// The overlay's costs: from a position line's line feed to the panel call on the main
// thread, and one redraw of the glyph (with and without the simulated desktop's snapshot).
//   bash scripts/build.sh build-bench -DQUILLAVEN_BENCHMARKS=ON -- overlay_bench
//   build-bench/bench/overlay_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/run_loop.h"
#include "overlay/overlay_reader.h"
#include "overlay/pointer_glyph.h"
#include "overlay/pointer_panel.h"
#include "platform/overlay_panel.h"
#include "platform/sim/sim_desktop.h"

namespace qh {
namespace {

// A simulated desktop whose journal goes to a scratch file, as in the tests.
void installBenchDesktop(bool snapshot) {
  nlohmann::json document{{"displays", {{{"main", true}, {"bounds", {{"x", 0}, {"y", 0}, {"width", 1920}, {"height", 1080}}}}}},
                          {"journal", "/tmp/quillaven-overlay-bench.jsonl"}};
  if (snapshot) document["overlay"] = {{"snapshot", "/tmp/quillaven-overlay-bench.png"}};
  ::unlink("/tmp/quillaven-overlay-bench.jsonl");
  sim::installDesktop(std::make_unique<sim::Desktop>(document, "/tmp", sim::Desktop::Clock::now()));
}

// Stands between the update and the simulated panel, noting when the panel is moved.
class TimedPanel final : public platform::OverlayPanel {
 public:
  explicit TimedPanel(platform::OverlayPanel& inner) : inner_(inner) {}
  std::atomic<long> moves{0};
  void setFrameOrigin(Point origin) override {
    inner_.setFrameOrigin(origin);
    moves.fetch_add(1, std::memory_order_release);
  }
  void orderFrontRegardless() override { inner_.orderFrontRegardless(); }
  void displayIfNeeded() override { inner_.displayIfNeeded(); }
  void orderOut() override { inner_.orderOut(); }

 private:
  platform::OverlayPanel& inner_;
};

// Line feed written → reader thread reads, splits, decodes, submits → main run loop turns →
// the simulated panel is moved (journal line written). The main thread spins on the loop,
// so the figure holds the hand-over itself rather than a poll timeout.
void BM_LineFeedToPanelMove(benchmark::State& state) {
  installBenchDesktop(false);
  auto& host = platform::overlayHost();
  auto inner = host.createPanel(pointerPanelSettings(), renderPointerGlyph);
  TimedPanel panel(*inner);
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  std::thread reader([&] {
    readOverlayUpdates(fds[0], [&](const PointerOverlayUpdate& update) {
      host.postToMainThread([update, &panel, &host] { applyOverlayUpdate(update, panel, host); });
    });
  });
  const std::string line = R"({"type":"pointer_position","x":812.5,"y":433})";
  long expected = 0;
  for (auto _ : state) {
    // The line's bytes go first; the clock starts as its line feed is written.
    state.PauseTiming();
    (void)!write(fds[1], line.data(), line.size());
    state.ResumeTiming();
    (void)!write(fds[1], "\n", 1);
    ++expected;
    while (panel.moves.load(std::memory_order_acquire) < expected) RunLoop::main().turnOnce();
  }
  close(fds[1]);
  reader.join();
  close(fds[0]);
}
BENCHMARK(BM_LineFeedToPanelMove)->UseRealTime();

void BM_RenderGlyph(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(renderPointerGlyph(scale));
}
BENCHMARK(BM_RenderGlyph)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One redraw of the simulated panel: the journal line only, or the glyph drawn and written
// as a PNG snapshot as well.
void BM_SimPanelRedraw(benchmark::State& state) {
  installBenchDesktop(state.range(0) != 0);
  auto panel = platform::overlayHost().createPanel(pointerPanelSettings(), renderPointerGlyph);
  for (auto _ : state) panel->displayIfNeeded();
}
BENCHMARK(BM_SimPanelRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qh
