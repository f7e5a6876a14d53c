// Capturing a large window with interface-like content: a 2912 × 1638 point window (a
// Retina-sized full-screen app) captured at maxEdge 1456, so 1456 × 819 pixels. Measures
// each stage in process, the whole capture process as the host starts it, and ImageMagick's
// convert resizing and encoding the same pixels, side by side.
//
// The stages split their work across the cores, so their CPU column is the whole process's
// CPU time (every thread), and the child processes report theirs as "childCpuMs": on a
// shared machine CPU times hold steady where wall times do not.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/base64.h"
#include "imaging/image_scale.h"
#include "imaging/png_encode.h"
#include "platform/sim/sim_interface_pattern.h"
#include "tests/support/png_library_defaults.h"

extern char** environ;

namespace {

constexpr int WINDOW_WIDTH = 2912, WINDOW_HEIGHT = 1638;
constexpr int IMAGE_WIDTH = 1456, IMAGE_HEIGHT = 819;

const qh::Image& window() {
  static const qh::Image image = qh::sim::interfacePattern(WINDOW_WIDTH, WINDOW_HEIGHT);
  return image;
}
const qh::Image& frame() {
  static const qh::Image image = qh::scaleByArea(window(), IMAGE_WIDTH, IMAGE_HEIGHT);
  return image;
}
const std::string& png() {
  static const std::string bytes = qh::encodePng(frame()).value();
  return bytes;
}

// A scratch folder with the desktop file, the request and the window's raw pixels.
const std::string& workDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/qh-bench-XXXXXX";
    const std::string made = mkdtemp(pattern);
    std::ofstream(made + "/desktop.json")
        << R"({"apps":[{"pid":501,"bundleId":"com.example.notes"}],"frontmost":501,)"
           R"("windows":[{"id":42,"pid":501,"bounds":{"x":0,"y":0,"width":2912,"height":1638},)"
           R"("content":{"pattern":"interface"}}]})";
    std::ofstream(made + "/request.json")
        << R"({"display":{"x":0,"y":0,"width":3000,"height":2000},"bundleId":"com.example.notes","maxEdge":1456})";
    std::ofstream(made + "/window.rgba", std::ios::binary)
        .write(reinterpret_cast<const char*>(window().rgba.data()), static_cast<std::streamsize>(window().rgba.size()));
    return made;
  }();
  return dir;
}

// What a child process used: CPU time in milliseconds (negative when it failed) and the
// pages it touched for the first time (minor faults).
struct ChildUse {
  double cpuMs = -1;
  long minorFaults = 0;
};

// Runs a program with standard input and output on files, and waits for it.
ChildUse runProgram(const std::vector<std::string>& args, const std::string& input, const std::string& output,
                    const std::vector<std::string>& extraEnv = {}) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings(extraEnv);
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  const int error = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) return {};
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_minflt};
}

// The simulated window's content, drawn as the capture process draws it: part of the whole
// process's time here, where a real system hands over the window's pixels.
void SimulatedWindowContent(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qh::sim::interfacePattern(WINDOW_WIDTH, WINDOW_HEIGHT));
}
BENCHMARK(SimulatedWindowContent)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// What the capture process runs instead: the same window drawn a few rows at a time and
// each band reduced to 1456 × 819 at once, so the large picture never exists.
void SimulatedWindowContentScaled(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(qh::sim::interfacePatternScaled(WINDOW_WIDTH, WINDOW_HEIGHT, IMAGE_WIDTH, IMAGE_HEIGHT));
  }
}
BENCHMARK(SimulatedWindowContentScaled)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void Downscale(benchmark::State& state) {
  const auto& source = window();
  for (auto _ : state) benchmark::DoNotOptimize(qh::scaleByArea(source, IMAGE_WIDTH, IMAGE_HEIGHT));
}
BENCHMARK(Downscale)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void PngEncode(benchmark::State& state) {
  std::size_t size = 0;
  for (auto _ : state) size = qh::encodePng(frame()).value().size();
  const auto defaults = qh::encodePngWithLibraryDefaults(frame()).value().size();
  state.counters["pngKiB"] = static_cast<double>(size) / 1024;
  state.counters["vsDefaultsSize"] = static_cast<double>(size) / static_cast<double>(defaults);
}
BENCHMARK(PngEncode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same encoding in one part on one core: its CPU time against the split one shows what
// the split costs in total work.
void PngEncodeOnePart(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qh::encodePngInParts(frame(), 1));
}
BENCHMARK(PngEncodeOnePart)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void PngEncodeLibraryDefaults(benchmark::State& state) {
  std::size_t size = 0;
  for (auto _ : state) size = qh::encodePngWithLibraryDefaults(frame()).value().size();
  state.counters["pngKiB"] = static_cast<double>(size) / 1024;
}
BENCHMARK(PngEncodeLibraryDefaults)->Unit(benchmark::kMillisecond);

void Base64(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qh::base64Encode(png()));
}
BENCHMARK(Base64)->Unit(benchmark::kMillisecond);

// The whole capture as the host sees it: start the executable, request, one line, exit.
void captureWith(benchmark::State& state, const std::string& binary) {
  const auto& dir = workDir();
  double childCpu = 0, faults = 0;
  for (auto _ : state) {
    const ChildUse used = runProgram({binary, "--computer-capture"}, dir + "/request.json", dir + "/capture.out",
                                     {"QUILLAVEN_SIM_DESKTOP=" + dir + "/desktop.json"});
    if (used.cpuMs < 0) {
      state.SkipWithError("the capture process failed");
      return;
    }
    childCpu += used.cpuMs;
    faults += static_cast<double>(used.minorFaults);
  }
  state.counters["childCpuMs"] = benchmark::Counter(childCpu, benchmark::Counter::kAvgIterations);
  state.counters["minorFaults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
  std::ifstream out(dir + "/capture.out");
  std::string line;
  std::getline(out, line);
  if (line.find("\"ok\":true") == std::string::npos) state.SkipWithError("the capture did not succeed");
}

void WholeCaptureProcess(benchmark::State& state) { captureWith(state, QH_BINARY); }
BENCHMARK(WholeCaptureProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// Another build of the tool beside this one (QH_COMPARE_BINARY=path), for a before and
// after measured in one run: with --benchmark_enable_random_interleaving=true the two
// alternate, so a change in the machine's load falls on both alike.
void WholeCaptureProcessCompared(benchmark::State& state) { captureWith(state, std::getenv("QH_COMPARE_BINARY")); }
[[maybe_unused]] const bool comparedRegistered = std::getenv("QH_COMPARE_BINARY") != nullptr &&
    benchmark::RegisterBenchmark("WholeCaptureProcessCompared", WholeCaptureProcessCompared)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime() != nullptr;

// ImageMagick resizing and encoding the same window pixels to a PNG of the same size.
void ImageMagickConvert(benchmark::State& state) {
  const auto& dir = workDir();
  const std::vector<std::string> args = {"convert", "-size", "2912x1638", "-depth", "8", "rgba:" + dir + "/window.rgba",
                                         "-resize", "1456x819!", "png:" + dir + "/convert.png"};
  double childCpu = 0;
  for (auto _ : state) {
    const double used = runProgram(args, "/dev/null", "/dev/null").cpuMs;
    if (used < 0) {
      state.SkipWithError("convert is not installed or failed");
      return;
    }
    childCpu += used;
  }
  state.counters["childCpuMs"] = benchmark::Counter(childCpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(ImageMagickConvert)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
