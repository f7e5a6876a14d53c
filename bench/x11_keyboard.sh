#!/usr/bin/env bash
# The keyboard tool's layout table on X11: reading the server's keymap and compose table and
# translating 512 keys, in a private Xvfb with the U.S. and then the German layout.
# Run: bash bench/x11_keyboard.sh [build dir, default build-x11 with -DQUILLAVEN_BENCHMARKS=ON]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-x11}
dir=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$dir"' EXIT
source "$root/scripts/x11-session.sh"
start_x_session "$dir" 800x600
for layout in us de; do
  setxkbmap -layout "$layout"
  echo "== $layout"
  "$build/bench/layout_keys_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
