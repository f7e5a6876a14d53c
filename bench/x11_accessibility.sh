#!/usr/bin/env bash
# Accessibility on X11 against GTK dialogs (zenity), in a private X session with its own
# session bus and accessibility bus: the cost of each accessibility call through the
# platform seam (bench/x11_accessibility_bench.cpp, REPETITIONS runs, default 10), then the
# whole tools' wall times: the app at a point on a button, the capture's window choice,
# text put into an entry behind another window, and a button pressed (a fresh dialog for
# each press, since the press closes it). Prints medians in ms.
#   bash bench/x11_accessibility.sh [runs]      # default 20
# Builds the tool and x11_accessibility_bench in BUILD_DIR (default build-bench-x11;
# bench/bench_build.sh); the session, the timings and the answers are in a temporary
# directory, removed on exit (bench/x11_accessibility_session.sh).
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-20}
# shellcheck source=bench/x11_accessibility_session.sh
source "$root/bench/x11_accessibility_session.sh"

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

call_costs "$pid" "$yes_x" "$yes_y" "$entry"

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
