#!/usr/bin/env bash
# CPU used by an idle watcher on the simulated desktop (the built-in desktop), its standard
# input held open:
#   bash bench/watcher_idle.sh [seconds]        # default 30
# Builds the tool in BUILD_DIR (default build-bench; bench/bench_build.sh). Reads the
# process's own CPU time (ns, /proc/<pid>/schedstat) and its peak RSS (VmHWM) after it has
# run that long. Its lock file, output and input pipe are in a temporary directory, removed
# on exit.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
seconds=${1:-30}
bench_build sim quillaven-helper
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

mkfifo "$dir/input"
"$helper" --lock "$dir/lock" < "$dir/input" > "$dir/out" &
pid=$!
exec 3> "$dir/input"  # holds the watcher's standard input open
sleep "$seconds"
read -r cpu_ns _ < "/proc/$pid/schedstat"
rss_kb=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
exec 3>&-
wait "$pid" || true
awk -v ns="$cpu_ns" -v s="$seconds" -v rss="$rss_kb" 'BEGIN {
  printf "idle watcher: %.1f ms CPU in %d s = %.4f %% of one core; peak RSS %d KiB\n", ns / 1e6, s, ns / 1e7 / s, rss }'
