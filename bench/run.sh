#!/usr/bin/env bash
# Builds the capture benchmark (capture_bench, in build-bench) and runs it, printing the
# median of each of its benchmarks over REPETITIONS runs (default 15); further arguments go
# to the benchmark program (e.g. --benchmark_filter=Png). Installs ImageMagick for the
# side-by-side comparison when it is missing (as root, on Debian).
# Not part of CI: timings depend on the machine.
#
# A before and after of the whole capture process, alternating in one run so that the
# machine's load falls on both alike (the other build made from another checkout):
#   QH_COMPARE_BINARY=/path/to/other/quillaven-helper bench/run.sh \
#     --benchmark_filter=WholeCapture --benchmark_enable_random_interleaving=true
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! convert -version 2>/dev/null | grep -q ImageMagick; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends imagemagick >/dev/null
fi

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLAVEN_WERROR=ON -DQUILLAVEN_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j2 --target capture_bench >/dev/null
build-bench/bench/capture_bench --benchmark_repetitions="${REPETITIONS:-15}" \
  --benchmark_report_aggregates_only=true "$@" | grep -E 'median|^Benchmark|^-' 
