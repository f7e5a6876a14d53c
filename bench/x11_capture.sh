#!/usr/bin/env bash
# Whole-process capture of a 1456 × 819 GTK window (zenity) on X11, against scrot saving the same area,
# side by side in one run: bench/x11_capture.sh [runs]
# Prints the median wall time and the median CPU time (user + system) of each, in ms.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
helper=${HELPER:-$root/build-x11/quillaven-helper}
runs=${1:-20}
dir=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$dir"; }
trap cleanup EXIT

Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp -noreset > "$dir/display" 2>/dev/null &
pids+=($!)
until [ -s "$dir/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -1 "$dir/display")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1
zenity --text-info --filename=/etc/services --width=1456 --height=819 >/dev/null 2>&1 &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --class Zenity | head -1)
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window: ${WIDTH}x${HEIGHT} at ${X},${Y}"

request="{\"display\":{\"x\":0,\"y\":0,\"width\":1600,\"height\":1000},\"bundleId\":\"Zenity\",\"maxEdge\":1456,\"background\":true}"
measure() {  # prints "wall_ms cpu_ms" per run
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %U %S" -o "$dir/time" "$@" > /dev/null
    awk '{ printf "%.1f %.1f\n", $1 * 1000, ($2 + $3) * 1000 }' "$dir/time"
  done
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
report() {
  local name=$1 file=$2
  echo "$name: median wall $(cut -d' ' -f1 "$file" | median) ms, median CPU $(cut -d' ' -f2 "$file" | median) ms ($runs runs)"
}
# /usr/bin/time reads whole hundredths of a second; the wall time is also taken with date.
wall() {
  for _ in $(seq "$runs"); do
    start=$(date +%s%N); "$@" > /dev/null; end=$(date +%s%N)
    echo $(( (end - start) / 1000 ))
  done | sort -n | awk '{ v[NR] = $1 } END { printf "%.2f", v[int((NR + 1) / 2)] / 1000 }'
}
capture=(sh -c 'echo "$1" | "$2" --computer-capture' capture "$request" "$helper")
screenshot=(scrot -o -a "$X,$Y,$WIDTH,$HEIGHT" "$dir/scrot.png")
measure "${capture[@]}" > "$dir/helper"
measure "${screenshot[@]}" > "$dir/scrot"
report "quillaven-helper --computer-capture" "$dir/helper"
report "scrot -a (same area)" "$dir/scrot"
echo "precise median wall: helper $(wall "${capture[@]}") ms, scrot $(wall "${screenshot[@]}") ms"
