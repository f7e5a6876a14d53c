#!/usr/bin/env bash
# Whole-process capture of a 1456 × 819 window on X11 (an xterm, then a GTK window from
# zenity), each side by side in one run with scrot saving the same area: first the window
# alone in front, then covered by another window (the tool captures in the background and
# waits for the app's repaint; scrot gets the cover). bench/x11_capture.sh [runs]
# Prints the median wall time and the median CPU time (user + system) of each, in ms.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/x11-session.sh
source "$root/scripts/x11-session.sh"
helper=${HELPER:-$root/build-x11/quillaven-helper}
runs=${1:-20}
dir=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$dir"; }
trap cleanup EXIT

start_x_session "$dir" 1600x1000

# Wall time and CPU time (user + system, from the process's resource usage) of `runs` runs,
# the command started from one Python process so that its own start-up is not counted; the
# environment's INPUT, if any, is the command's standard input.
measure() {  # prints "wall_ms cpu_ms" per run
  python3 - "$runs" "$@" <<'PY'
import os, subprocess, sys, time
runs, command = int(sys.argv[1]), sys.argv[2:]
data = (os.environ["INPUT"] + "\n").encode() if "INPUT" in os.environ else b""
for _ in range(runs):
    start = time.perf_counter()
    child = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
    child.stdin.write(data)
    child.stdin.close()
    _, _, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    print(f"{wall * 1000:.2f} {(usage.ru_utime + usage.ru_stime) * 1000:.2f}")
PY
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
report() {
  echo "  $1: median wall $(cut -d' ' -f1 "$2" | median) ms, median CPU $(cut -d' ' -f2 "$2" | median) ms ($runs runs)"
}

# Measures the tool and scrot in turns on the window of `class`, `background` as in the request.
side_by_side() {
  local class=$1 background=$2 window
  window=$(xdotool search --onlyvisible --class "$class" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$class ${WIDTH}x${HEIGHT} at ${X},${Y}, background $background"
  local request="{\"display\":{\"x\":0,\"y\":0,\"width\":1600,\"height\":1000},\"bundleId\":\"$class\",\"maxEdge\":1456,\"background\":$background}"
  echo "$request" | "$helper" --computer-capture | grep -q '"ok":true' || { echo "  capture failed"; return 1; }
  INPUT="$request" measure "$helper" --computer-capture > "$dir/helper"
  measure scrot -o -a "$X,$Y,$WIDTH,$HEIGHT" "$dir/scrot.png" > "$dir/scrot"
  report "quillaven-helper --computer-capture" "$dir/helper"
  report "scrot -a (same area)" "$dir/scrot"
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
