#!/usr/bin/env bash
# The X11 pointer's costs (bench/x11_pointer_bench.cpp) on a private Xvfb with openbox:
# second master added and removed, one move, one press and release, the covered-point
# check. Needs a build with -DQUILLAVEN_BENCHMARKS=ON in build-x11 (or BUILD=dir).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/x11-session.sh
source "$root/scripts/x11-session.sh"
build=${BUILD:-$root/build-x11}
dir=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$dir"; }
trap cleanup EXIT
start_x_session "$dir" 1600x1000
"$build/bench/x11_pointer_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
