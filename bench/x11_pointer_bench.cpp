// The X11 pointer's costs on the server named by DISPLAY (bench/x11_pointer.sh starts a
// private one): adding and removing the second master, one event through it (a move, a
// press and release), and the covered-point check the guard makes before each event.
#include <benchmark/benchmark.h>

#include "platform/x11/x11_display.h"
#include "platform/x11/x11_pointer_target.h"
#include "platform/x11/x11_second_master.h"

namespace {

using qh::platform::x11::SecondMaster;

Display* display(benchmark::State& state) {
  Display* dpy = qh::platform::x11::display();
  if (!dpy) state.SkipWithError("no X server");
  return dpy;
}

void BM_X11AddAndRemoveMaster(benchmark::State& state) {
  Display* dpy = display(state);
  if (!dpy) return;
  for (auto _ : state) {
    auto master = SecondMaster::add(dpy);
    benchmark::DoNotOptimize(master.get());
  }
}
BENCHMARK(BM_X11AddAndRemoveMaster)->Unit(benchmark::kMillisecond);

void BM_X11MoveEvent(benchmark::State& state) {
  Display* dpy = display(state);
  auto master = dpy ? SecondMaster::add(dpy) : nullptr;
  if (!master) return;
  int x = 10;
  for (auto _ : state) benchmark::DoNotOptimize(master->moveTo(x ^= 1, 10));
}
BENCHMARK(BM_X11MoveEvent)->Unit(benchmark::kMicrosecond);

// On the bare root window, where a press and a release reach nobody.
void BM_X11PressAndRelease(benchmark::State& state) {
  Display* dpy = display(state);
  auto master = dpy ? SecondMaster::add(dpy) : nullptr;
  if (!master) return;
  master->moveTo(5, 5);
  for (auto _ : state) {
    master->button(1, true);
    master->button(1, false);
  }
}
BENCHMARK(BM_X11PressAndRelease)->Unit(benchmark::kMicrosecond);

void BM_X11CoveredPointCheck(benchmark::State& state) {
  Display* dpy = display(state);
  if (!dpy) return;
  const Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 100, 100, 400, 300, 0, 0, 0);
  XMapWindow(dpy, window);
  XSync(dpy, False);
  for (auto _ : state) benchmark::DoNotOptimize(qh::platform::x11::pointerReaches(dpy, window, 200, 200));
  XDestroyWindow(dpy, window);
}
BENCHMARK(BM_X11CoveredPointCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
