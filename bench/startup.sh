#!/usr/bin/env bash
# Start-up of the short-lived modes against a plain C++ "hello world" (g++ -O2, linked
# dynamically), side by side in one run: one run of each command per round, round after round
# (default 41), so that a change in the machine's load falls on all of them alike. Per command:
# median wall time, CPU time of the whole process and page faults, each with its ratio to the
# hello world. /bin/true alone shows the launcher's child's own share of --run-disclaimed.
# Then each command's peak memory (/usr/bin/time -v) and, when valgrind is installed, its
# instruction count (callgrind). A second baseline links the C++ runtime statically.
#   bash bench/startup.sh [rounds]
#   QUILLAVEN_PLATFORM=x11 bash bench/startup.sh [rounds]   # the X11 build; DISPLAY must name
#                                                            # an X server with a window manager
# Builds the tool, startup_runner and both hello worlds in BUILD_DIR (default build-bench,
# or build-bench-x11 for QUILLAVEN_PLATFORM=x11; bench/bench_build.sh). The commands read
# the built-in desktop (simulated build) or the X server DISPLAY names (X11), and two request
# files the script writes in a temporary directory, removed on exit; nothing else is written
# outside BUILD_DIR. Goal: --computer-status, --computer-point and --run-disclaimed /bin/true
# each at most 1.0 times the hello world's wall time and 1.2 times its page faults.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
rounds=${1:-41}

bench_build "${QUILLAVEN_PLATFORM:-sim}" quillaven-helper startup_runner hello_world hello_world_static_runtime
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
echo '{"x":300,"y":200}' > "$dir/point.json"
echo '{"display":{"x":0,"y":0,"width":1512,"height":982},"bundleId":"com.example.notes","maxEdge":800}' \
  > "$dir/capture.json"

commands=(
  "hello world=-:$build/bench/hello_world"
  "hello world, static C++ runtime=-:$build/bench/hello_world_static_runtime"
  "--computer-status=-:$helper --computer-status"
  "--computer-point=$dir/point.json:$helper --computer-point"
  "--run-disclaimed /bin/true=-:$helper --run-disclaimed /bin/true"
  "/bin/true alone=-:/bin/true"
  "--selftest=-:$helper --selftest"
  "--computer-capture=$dir/capture.json:$helper --computer-capture"
)
echo "== $rounds rounds, one run of each command per round; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/startup_runner" "$rounds" "${commands[@]}"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# Instructions are counted, not timed: the same figure on a quiet or a busy machine.
echo "== peak memory (/usr/bin/time -v) and instructions (valgrind --tool=callgrind)"
for entry in "${commands[@]}"; do
  name=${entry%%=*}; rest=${entry#*=}; input=${rest%%:*}; command=${rest#*:}
  [ "$input" = - ] && input=/dev/null
  # shellcheck disable=SC2086
  kb=$(/usr/bin/time -v $command < "$input" 2>&1 >/dev/null | awk '/Maximum resident/ {print $6}')
  instructions=-
  if command -v valgrind >/dev/null; then
    # shellcheck disable=SC2086
    instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --trace-children=no \
      $command < "$input" 2>&1 >/dev/null | awk '/Collected/ {print $4}')
  fi
  echo "$name: $kb KiB, $instructions instructions"
done
