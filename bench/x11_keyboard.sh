#!/usr/bin/env bash
# The keyboard tool's layout table on X11 (bench/layout_keys_bench.cpp, median of 5):
# reading the server's keymap and compose table and translating 512 keys, in a private Xvfb
# with openbox, with the U.S. and then the German layout.
#   bash bench/x11_keyboard.sh
# Builds layout_keys_bench in BUILD_DIR (default build-bench-x11; bench/bench_build.sh).
# The session's files are in a temporary directory, removed on exit.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=scripts/x11-session.sh
source "$root/scripts/x11-session.sh"
bench_build x11 layout_keys_bench
dir=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$dir"' EXIT
start_x_session "$dir" 800x600
for layout in us de; do
  setxkbmap -layout "$layout"
  echo "== $layout"
  "$build/bench/layout_keys_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
