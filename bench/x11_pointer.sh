#!/usr/bin/env bash
# The X11 pointer's costs (bench/x11_pointer_bench.cpp, median of 5) on a private Xvfb with
# openbox: second master added and removed, one move, one press and release, the
# covered-point check. Arguments go to the benchmark program:
#   bash bench/x11_pointer.sh [benchmark options]
# Builds x11_pointer_bench in BUILD_DIR (default build-bench-x11; bench/bench_build.sh).
# The session's files are in a temporary directory, removed on exit.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=scripts/x11-session.sh
source "$root/scripts/x11-session.sh"
bench_build x11 x11_pointer_bench
dir=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$dir"; }
trap cleanup EXIT
start_x_session "$dir" 1600x1000
"$build/bench/x11_pointer_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
