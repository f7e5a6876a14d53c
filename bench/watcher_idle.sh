#!/usr/bin/env bash
# What an idle watcher on the simulated desktop (the built-in desktop, standard input held
# open) costs: CPU share of one core and wake-ups a minute, summed over its threads, and its
# peak RSS (VmHWM). RUNS watchers run side by side (each its own lock) and the medians are
# printed, beside as many bare sleep loops at the watcher's idle pace, the floor this
# machine sets for any process that wakes 30 times a second:
#   bash bench/watcher_idle.sh [seconds] [runs]        # defaults 60 and 5
# COMPARE_BUILD_DIR=/path/to/other/build adds as many watchers of that build. The load
# average is printed before and after: the machine is shared, and each wake-up costs more
# on a busy one.
# Builds the tool and sleep_pace in BUILD_DIR (default build-bench; bench/bench_build.sh).
# Lock files, output and input pipes are in a temporary directory, removed on exit.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=bench/idle_watchers.sh
source "$root/bench/idle_watchers.sh"
seconds=${1:-60}
runs=${2:-5}
bench_build sim quillaven-helper sleep_pace
bench_compare_build
dir=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$dir"; }
trap cleanup EXIT

watchers=() compared=() floors=()
start_watchers watchers "$helper"
[ -z "$compare_helper" ] || start_watchers compared "$compare_helper"
for _ in $(seq "$runs"); do
  "$build/bench/sleep_pace" 33333 &
  floors+=($!)
  pids+=($!)
done
for out in "$dir"/*.out; do until grep -q owner "$out"; do sleep 0.1; done; done
sleep 1

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
idle_begin "${watchers[@]}" "${compared[@]}" "${floors[@]}"
sleep "$seconds"
idle_report "$seconds" "idle watcher ($runs runs of ${seconds} s)" "${watchers[@]}"
[ -z "$compare_helper" ] || idle_report "$seconds" "idle watcher of $COMPARE_BUILD_DIR" "${compared[@]}"
idle_report "$seconds" "bare sleeps of 33.3 ms (the floor)" "${floors[@]}"
for pid in "${watchers[@]}"; do awk '/VmHWM/ {print $2}' "/proc/$pid/status"; done |
  sort -n | awk '{v[NR] = $1} END {printf "peak RSS: median %d KiB\n", v[int((NR + 1) / 2)]}'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
