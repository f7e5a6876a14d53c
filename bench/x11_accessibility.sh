#!/usr/bin/env bash
# Accessibility on X11 against GTK dialogs (zenity), in a private X session with its own
# session bus and accessibility bus: the cost of each accessibility call through the
# platform seam (bench/x11_accessibility_bench.cpp, when built in build-x11-bench with
# -DQUILLAVEN_BENCHMARKS=ON), then the whole tools' wall times: the app at a point on a
# button, the capture's window choice, text put into an entry behind another window, and a
# button pressed (a fresh dialog for each press, since the press closes it).
# bench/x11_accessibility.sh [runs]. Prints medians in ms.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/x11-session.sh
source "$root/scripts/x11-session.sh"
helper=${HELPER:-$root/build-x11/quillaven-helper}
calls=${CALLS:-$root/build-x11-bench/bench/x11_accessibility_bench}
runs=${1:-20}
dir=$(mktemp -d)
pids=()
bus_pid=
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

start_x_session "$dir" 1600x1000
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
until xprop -root AT_SPI_BUS 2>/dev/null | grep -q unix:; do sleep 0.05; done
a11y=$(xprop -root AT_SPI_BUS | sed 's/.*= "\(.*\)"/\1/')

apps_on_bus() {
  gdbus call --address "$a11y" --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/accessible/root \
    --method org.a11y.atspi.Accessible.GetChildren 2>/dev/null | grep -o "/org/a11y/atspi/accessible/root'" | wc -l
}
wait_for_apps() { until [ "$(apps_on_bus)" -ge "$1" ]; do sleep 0.05; done; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now_ns() { date +%s%N; }
# Wall time in ms of the tool in `mode` with `request` on standard input; its line to $dir/line.
timed() {
  local start end
  start=$(now_ns)
  echo "$2" | "$helper" "$1" | tail -1 > "$dir/line"
  end=$(now_ns)
  echo $(((end - start) / 1000)) | awk '{ printf "%.2f\n", $1 / 1000 }'
}
report() { echo "  $1: median $(median < "$2") ms ($runs runs); last answer $(cat "$dir/line")"; }

capture="{\"display\":{\"x\":0,\"y\":0,\"width\":1600,\"height\":1000},\"bundleId\":\"Zenity\",\"maxEdge\":200}"
# A question dialog in front, ready on the bus; prints its process, window and bounds as
# the capture reports them (the host's request carries those).
question() {
  zenity --question --text Proceed? >/dev/null 2>&1 &
  local pid=$!
  xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
  wait_for_apps "$1"
  echo "$capture" | "$helper" --computer-capture | python3 -c '
import json, sys
line = json.loads(sys.stdin.readline())
b = line["bounds"]
print(line["targetPid"], line["windowId"], int(b["x"]), int(b["y"]), int(b["width"]), int(b["height"]))'
}

zenity --entry --text Name? >/dev/null 2>&1 &
entry=$!
pids+=($entry)
xdotool search --sync --onlyvisible --pid "$entry" >/dev/null
wait_for_apps 1
read -r pid window x y width height < <(question 2)
pids+=($pid)
yes_x=$((x + width - 30)) yes_y=$((y + height - 20))

if [ -x "$calls" ]; then
  echo "Accessibility calls (median of ${REPETITIONS:-10}):"
  QH_BENCH_PID=$pid QH_BENCH_X=$yes_x QH_BENCH_Y=$yes_y QH_BENCH_ENTRY_PID=$entry "$calls" \
    --benchmark_repetitions="${REPETITIONS:-10}" --benchmark_report_aggregates_only=true 2>/dev/null |
    grep -E '_median' | awk '{ printf "  %-45s %s %s\n", $1, $2, $3 }'
fi

echo "Whole tools:"
for _ in $(seq "$runs"); do timed --computer-point "{\"x\":$yes_x,\"y\":$yes_y}"; done > "$dir/point"
report "--computer-point on a button" "$dir/point"
for _ in $(seq "$runs"); do timed --computer-capture "$capture"; done > "$dir/capture"
report "--computer-capture (window choice, 200 px image)" "$dir/capture"

xterm -geometry 120x50+0+0 -e sleep 600 &
pids+=($!)
xdotool search --sync --onlyvisible --class XTerm >/dev/null
text='{"type":"type","targetBundleId":"Zenity","text":"Grüße","background":true}'
kill "$pid"
for _ in $(seq "$runs"); do timed --computer-input "$text"; done > "$dir/text"
report "--computer-input background text behind a window" "$dir/text"

for _ in $(seq "$runs"); do
  read -r pid window x y width height < <(question 2)
  request="{\"type\":\"click\",\"targetBundleId\":\"Zenity\",\"targetPid\":$pid,\"windowId\":$window,\
\"windowBounds\":{\"x\":$x,\"y\":$y,\"width\":$width,\"height\":$height},\"x\":$((x + width - 30)),\"y\":$((y + height - 20))}"
  timed --computer-pointer "$request"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done > "$dir/press"
report "--computer-pointer press on a dialog button" "$dir/press"
