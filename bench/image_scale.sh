#!/usr/bin/env bash
# The reduction by area alone (bench/image_scale_bench.cpp): builds image_scale_bench in
# BUILD_DIR (default build-bench; bench/bench_build.sh) and runs it, printing the median of
# each benchmark over REPETITIONS runs (default 21) and the load average before and after:
#   bash bench/image_scale.sh [benchmark options]    # e.g. --benchmark_filter=Streamed
# Writes only in BUILD_DIR. Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"

bench_build sim image_scale_bench
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/image_scale_bench" --benchmark_repetitions="${REPETITIONS:-21}" \
  --benchmark_report_aggregates_only=true "$@" | grep -E 'median|^Benchmark|^-'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
