#!/usr/bin/env bash
# Whole pointer actions on the simulated desktop (the built-in desktop): each one process
# of the tool, against the waits the action must make (click 172 ms, double click 252 ms,
# drag 392 ms; goal at most 1.03 times), taking turns (bench/startup_runner.cpp) beside a
# process that does nothing (the floor of starting one on this machine at this moment):
#   bash bench/pointer_actions.sh [runs]        # default 21
# COMPARE_BUILD_DIR=/path/to/other/build adds that build's actions to the turns.
# The load average is printed before and after: the machine is shared, and every wait
# ends later on a busy one. One guard check in process: build-bench/bench/pointer_bench.
# Builds the tool, startup_runner and hello_world_static_runtime in BUILD_DIR (default
# build-bench; bench/bench_build.sh). The requests are in a temporary directory, removed
# on exit.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=bench/action_ratios.sh
source "$root/bench/action_ratios.sh"
bench_build sim quillaven-helper startup_runner hello_world_static_runtime
bench_compare_build
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unset QUILLAVEN_SIM_DESKTOP  # the built-in desktop, no journal

echo '{"display":{"x":0,"y":0,"width":1512,"height":982},"bundleId":"com.example.notes","maxEdge":200}' |
  "$helper" --computer-capture > "$dir/capture.json"
write_action_requests "$dir" com.example.notes "$dir/capture.json"
action_ratios "$build/bench/startup_runner" "${1:-21}" "$dir" "$build/bench/hello_world_static_runtime" "$helper" ${compare_helper:+"$compare_helper"}
