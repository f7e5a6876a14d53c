#!/usr/bin/env bash
# The capture benchmark (bench/capture_bench.cpp): builds capture_bench in BUILD_DIR
# (default build-bench; bench/bench_build.sh) and runs it, printing the median of each of
# its benchmarks over REPETITIONS runs (default 15):
#   bash bench/run.sh [benchmark options]       # e.g. --benchmark_filter=Png
# Installs ImageMagick (apt-get, as root) when it is missing, for the side-by-side
# comparison with `convert`. Writes only in BUILD_DIR and in the program's scratch folder
# (/tmp/qh-bench-*, left behind).
# A before and after of the whole capture process, alternating in one run so that the
# machine's load falls on both alike, against another build (e.g. of another checkout):
#   COMPARE_BUILD_DIR=/path/to/other/build-bench bash bench/run.sh \
#     --benchmark_filter=WholeCapture --benchmark_enable_random_interleaving=true
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"

# Only ImageMagick's own convert prints "Version: ImageMagick …"; anything else of that name
# does not count.
if ! convert -version 2>/dev/null | grep -q '^Version: ImageMagick'; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends imagemagick >/dev/null
fi

bench_build sim capture_bench
bench_compare_build
# The program registers its comparison only when QH_COMPARE_BINARY names the other tool.
unset QH_COMPARE_BINARY
[ -z "$compare_helper" ] || export QH_COMPARE_BINARY=$compare_helper
"$build/bench/capture_bench" --benchmark_repetitions="${REPETITIONS:-15}" \
  --benchmark_report_aggregates_only=true "$@" | grep -E 'median|^Benchmark|^-'
