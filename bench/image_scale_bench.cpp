// Reduction by area (imaging/image_scale.h) at the sizes captures meet: a maximised window on
// a 1920 × 1080 and a 2560 × 1440 screen, a window of 1596 × 934, all to a 1456 edge, and a
// 2912 × 1638 window on a doubled display, halved. Goal: 1920 × 1080 → 1456 × 819 and
// 1596 × 934 → 1456 × 852 each at most 3 ms of CPU, all threads. Run:
//   bash bench/image_scale.sh [benchmark options]
// Two ways of feeding the scaler, as its callers do:
//   Whole     the whole source at once, its target rows shared out between the cores
//             (scaleByArea: a PNG's picture on the simulated desktop);
//   Streamed  one thread, the source arriving in runs of about 64 KiB of rows, each run
//             reduced as it arrives (the X11 capture, whose other core compresses the PNG).
//             Every run reads the same band of rows, in the cache as a run just read is:
//             this measures the scaling alone, without the memory traffic of a large source.
// CPU is the whole process's (every thread): on a shared machine it holds steadier than wall
// time. Built in both flavours; not part of CI.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "imaging/image_scale.h"

namespace {

struct Sizes {
  int sourceWidth, sourceHeight, width, height;
};

constexpr Sizes CASES[] = {
    {1920, 1080, 1456, 819},   // maximised at 1920 × 1080
    {1596, 934, 1456, 852},    // a large window, just over the edge
    {2560, 1440, 1456, 819},   // maximised at 2560 × 1440
    {2912, 1638, 1456, 819},   // a doubled display's window, halved
};

// The time of scaling does not depend on the pixels; these are smooth with some noise, as a
// photograph is.
qh::Image source(int width, int height) {
  qh::Image image = qh::Image::forOverwrite(width, height);
  std::uint32_t noise = 2024;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = image.row(y);
    for (int x = 0; x < width; ++x, p += 4) {
      noise = noise * 1664525u + 1013904223u;
      p[0] = static_cast<std::uint8_t>(x * 255 / width);
      p[1] = static_cast<std::uint8_t>(y * 255 / height);
      p[2] = static_cast<std::uint8_t>(noise >> 24);
      p[3] = 255;
    }
  }
  return image;
}

// About this many bytes of source rows a run, as the X11 capture reads them.
constexpr int RUN_BYTES = 64 * 1024;

// The target rows in runs as the X11 capture plans them: each run the target rows whose
// source rows fit in about RUN_BYTES, at least one. Each is scaled from `band`, which
// holds that many rows and stands for whichever rows the run reads.
void scaleStreamed(const qh::AreaScaler& scaler, const qh::Image& band, qh::Image& target) {
  for (int first = 0; first < target.height;) {
    int end = first + 1;
    while (end < target.height) {
      const auto [sourceFirst, sourceEnd] = scaler.sourceRows(first, end + 1);
      if (sourceEnd - sourceFirst > band.height) break;
      ++end;
    }
    scaler.scaleRows(band, scaler.sourceRows(first, end).first, target, first, end);
    first = end;
  }
}

void Whole(benchmark::State& state, Sizes sizes) {
  const qh::Image picture = source(sizes.sourceWidth, sizes.sourceHeight);
  for (auto _ : state) benchmark::DoNotOptimize(qh::scaleByArea(picture, sizes.width, sizes.height));
}

void Streamed(benchmark::State& state, Sizes sizes) {
  const int oneTargetRow = (sizes.sourceHeight + sizes.height - 1) / sizes.height + 1;
  const int runRows = std::max(RUN_BYTES / (sizes.sourceWidth * 4), oneTargetRow);
  const qh::Image band = source(sizes.sourceWidth, runRows);
  qh::Image target = qh::Image::forOverwrite(sizes.width, sizes.height);
  for (auto _ : state) {
    const qh::AreaScaler scaler(sizes.sourceWidth, sizes.sourceHeight, sizes.width, sizes.height);
    scaleStreamed(scaler, band, target);
    benchmark::DoNotOptimize(target.rgba.data());
  }
}

[[maybe_unused]] const bool registered = [] {
  for (const Sizes& s : CASES) {
    const std::string name = std::to_string(s.sourceWidth) + "x" + std::to_string(s.sourceHeight) + "_to_" +
                             std::to_string(s.width) + "x" + std::to_string(s.height);
    benchmark::RegisterBenchmark(("Whole/" + name).c_str(), Whole, s)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Streamed/" + name).c_str(), Streamed, s)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
