#!/usr/bin/env bash
# The X11 pointer's costs on a private Xvfb with openbox. First whole actions, each one
# process of the tool on an xterm in front, against the waits the action must make
# (click 172 ms, double click 252 ms, drag 392 ms; goal at most 1.03 times), taking turns
# (bench/startup_runner.cpp) beside a process that does nothing (the floor of starting one
# on this machine at this moment); then the parts (bench/x11_pointer_bench.cpp, median of
# 5): second master added and removed, one move, one press and release, the covered-point
# check. Arguments go to the benchmark program:
#   RUNS=21 bash bench/x11_pointer.sh [benchmark options]
# COMPARE_BUILD_DIR=/path/to/other/build-x11 adds that build's actions to the turns.
# The load average is printed before and after: the machine is shared, and every wait
# ends later on a busy one.
# Builds x11_pointer_bench, startup_runner, hello_world and the tool in BUILD_DIR (default
# build-bench-x11; bench/bench_build.sh). The session's files and the requests are in a
# temporary directory, removed on exit.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=bench/action_ratios.sh
source "$root/bench/action_ratios.sh"
# shellcheck source=scripts/x11-session.sh
source "$root/scripts/x11-session.sh"
bench_build x11 x11_pointer_bench startup_runner hello_world_static_runtime quillaven-helper
bench_compare_build
dir=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$dir"; }
trap cleanup EXIT
start_x_session "$dir" 1600x1000

xterm -class BenchTarget -geometry 100x30+50+50 -e sleep 600 &
pids+=($!)
until window=$(xdotool search --class BenchTarget 2>/dev/null | head -1) && [ -n "$window" ] &&
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; do sleep 0.1; done
sleep 0.5  # openbox places and frames the window first
echo '{"display":{"x":0,"y":0,"width":1600,"height":1000},"bundleId":"BenchTarget","maxEdge":200}' |
  "$helper" --computer-capture > "$dir/capture.json"
write_action_requests "$dir" BenchTarget "$dir/capture.json"

echo "== whole actions on an xterm in front, ${RUNS:-21} runs each, taking turns"
action_ratios "$build/bench/startup_runner" "${RUNS:-21}" "$dir" "$build/bench/hello_world_static_runtime" "$helper" ${compare_helper:+"$compare_helper"}
echo "== the parts"
"$build/bench/x11_pointer_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
