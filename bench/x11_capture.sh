#!/usr/bin/env bash
# Whole-process capture of a 1456 × 819 window on X11 (an xterm, then a GTK window from
# zenity), each side by side in one run with scrot saving the same area: first the window
# alone in front, then covered by another window (the tool captures in the background and
# waits for the app's repaint; scrot gets the cover), in a private Xvfb with openbox.
# Prints the median wall time, CPU time (user + system) and minor page faults of each.
#   bash bench/x11_capture.sh [runs]            # default 20
# A before and after, alternating run by run with the others so that the machine's load
# falls on all alike, against another build (e.g. of another checkout):
#   COMPARE_BUILD_DIR=/path/to/other/build-bench-x11 bash bench/x11_capture.sh
# Builds the tool in BUILD_DIR (default build-bench-x11; bench/bench_build.sh). The
# session, scrot's pictures and the timings are in a temporary directory, removed on exit.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=scripts/x11-session.sh
source "$root/scripts/x11-session.sh"
# shellcheck source=bench/measure_commands.sh
source "$root/bench/measure_commands.sh"
runs=${1:-20}
bench_build x11 quillaven-helper
bench_compare_build
dir=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$dir"; }
trap cleanup EXIT

start_x_session "$dir" 1600x1000

# Measures the tool (and the other build, if any) and scrot in turns on the window of
# `class`, `background` as in the request.
side_by_side() {
  local class=$1 background=$2 window
  window=$(xdotool search --onlyvisible --class "$class" | head -1)
  client_geometry "$window"
  echo "$class ${WIDTH}x${HEIGHT} at ${X},${Y}, background $background, load average $(cut -d' ' -f1 /proc/loadavg)"
  local request="{\"display\":{\"x\":0,\"y\":0,\"width\":1600,\"height\":1000},\"bundleId\":\"$class\",\"maxEdge\":1456,\"background\":$background}"
  local helpers=("$helper")
  [ -n "$compare_helper" ] && helpers+=("$compare_helper")
  for tool in "${helpers[@]}"; do
    echo "$request" | "$tool" --computer-capture | grep -q '"ok":true' || { echo "  $tool: capture failed"; return 1; }
  done
  INPUT="$request" measure "${helpers[@]/%/ --computer-capture}" "scrot -o -a $X,$Y,$WIDTH,$HEIGHT $dir/scrot.png"
  report "quillaven-helper --computer-capture" "$dir/measured.0"
  [ -n "$compare_helper" ] && report "the other build ($compare_helper)" "$dir/measured.1"
  report "scrot -a (same area)" "$dir/measured.${#helpers[@]}"
}

# Runs `class`'s program, measures it alone and covered, and ends it.
bench_app() {
  local class=$1
  shift
  "$@" >/dev/null 2>&1 &
  local app=$!
  local window
  window=$(xdotool search --sync --onlyvisible --class "$class" | head -1)
  xdotool windowsize --sync "$window" 1456 819 windowmove --sync "$window" 60 60 windowactivate --sync "$window"
  sleep 0.5
  side_by_side "$class" false
  xterm -class Cover -geometry 60x20+300+300 -e sleep 600 &
  local cover=$!
  xdotool search --sync --onlyvisible --class Cover >/dev/null
  sleep 0.5
  side_by_side "$class" true
  kill "$cover" "$app"
  wait "$cover" "$app" 2>/dev/null || true
}

bench_app Bigterm xterm -class Bigterm -fa "DejaVu Sans Mono" -fs 10 -e sh -c 'ls -l /usr/bin | head -60; exec sleep 600'
bench_app Zenity zenity --text-info --filename=/etc/services --width=1456 --height=819
