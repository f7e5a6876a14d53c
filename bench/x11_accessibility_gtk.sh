#!/usr/bin/env bash
# Accessibility on X11 against the tests' GTK programs (tests/x11/fixtures, read), in a
# private X session with its own session bus and accessibility bus: the cost of each
# accessibility call through the platform seam against a GTK 4 window
# (bench/x11_accessibility_bench.cpp, REPETITIONS runs, default 10), then the whole tools'
# wall times: the capture's choice among a GTK 3 app's main window and dialog, and the app
# at a point, background text and a press (a fresh app for each press, since the press
# ends it) on the GTK 4 window. Prints medians in ms.
#   bash bench/x11_accessibility_gtk.sh [runs]  # default 20; PRESSES=n presses, default 5
# Builds the tool and x11_accessibility_bench in BUILD_DIR (default build-bench-x11;
# bench/bench_build.sh); the session, the timings and the answers are in a temporary
# directory, removed on exit (bench/x11_accessibility_session.sh).
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fixtures=$root/tests/x11/fixtures
runs=${1:-20}
presses=${PRESSES:-5}
# shellcheck source=bench/x11_accessibility_session.sh
source "$root/bench/x11_accessibility_session.sh"
capture() {
  echo "{\"display\":{\"x\":0,\"y\":0,\"width\":1600,\"height\":1000},\"bundleId\":\"$1\",\"maxEdge\":200,\"background\":${2:-false}}"
}
# pid window x y width height of the app's window as the capture reports it.
captured() {
  capture "$1" "${2:-false}" | "$helper" --computer-capture | python3 -c '
import json, sys
line = json.loads(sys.stdin.readline())
b = line["bounds"]
print(line["targetPid"], line["windowId"], int(b["x"]), int(b["y"]), int(b["width"]), int(b["height"]))'
}
# A fresh GTK 4 window in front, ready on the bus (the `apps`-th app); prints as `captured`.
gtk4_window() {
  /usr/bin/python3 "$fixtures/gtk4_window.py" org.quillaven.Four >/dev/null 2>&1 &
  local pid=$!
  xdotool search --sync --onlyvisible --pid "$pid" --name '^Window$' >/dev/null
  wait_for_apps "$1"
  until [ "$(xdotool getactivewindow getwindowpid 2>/dev/null)" = "$pid" ]; do sleep 0.05; done
  captured org.quillaven.Four
}

/usr/bin/python3 "$fixtures/gtk3_windows.py" org.quillaven.Windows >/dev/null 2>&1 &
pids+=($!)
xdotool search --sync --onlyvisible --name '^Dialog$' >/dev/null
wait_for_apps 1
for _ in $(seq "$runs"); do timed --computer-capture "$(capture org.quillaven.Windows)"; done > "$dir/choice"
report "--computer-capture GTK 3 dialog over its main window (200 px image)" "$dir/choice"

read -r pid window x y width height < <(gtk4_window 2)
pids+=($pid)
finish_x=$((x + width / 2)) finish_y=$((y + height / 4))
call_costs "$pid" "$finish_x" "$finish_y" "$pid" " on the GTK 4 window"

echo "Whole tools on the GTK 4 window:"
for _ in $(seq "$runs"); do timed --computer-point "{\"x\":$finish_x,\"y\":$finish_y}"; done > "$dir/point"
report "--computer-point on the button" "$dir/point"

xterm -geometry 220x64+0+0 -e sleep 600 &
pids+=($!)
xdotool search --sync --onlyvisible --class XTerm >/dev/null
text='{"type":"type","targetBundleId":"org.quillaven.Four","text":"Grüße","background":true}'
for _ in $(seq "$runs"); do timed --computer-input "$text"; done > "$dir/text"
report "--computer-input background text behind a window" "$dir/text"
# Each press ends its app: the next one is the second app on the bus again.
gone_from_bus() { until [ "$(apps_on_bus)" -le 1 ]; do sleep 0.05; done; }
kill "$pid"
gone_from_bus

for _ in $(seq "$presses"); do
  read -r pid window x y width height < <(gtk4_window 2)
  request="{\"type\":\"click\",\"targetBundleId\":\"org.quillaven.Four\",\"targetPid\":$pid,\"windowId\":$window,\
\"windowBounds\":{\"x\":$x,\"y\":$y,\"width\":$width,\"height\":$height},\"x\":$((x + width / 2)),\"y\":$((y + height / 4))}"
  timed --computer-pointer "$request"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  gone_from_bus
done > "$dir/press"
report "--computer-pointer press on the button" "$dir/press" "$presses"
