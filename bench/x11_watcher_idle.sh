#!/usr/bin/env bash
# What an idle X11 watcher costs: CPU share of one core and wake-ups a minute, summed over
# its threads, in a private Xvfb with openbox, its session known to a stand-in logind on a
# private system bus. RUNS watchers run side by side (each its own lock); one tap first, so
# that each has its system-bus connection open and its session found; then the medians
# over the idle period that follows:
#   bash bench/x11_watcher_idle.sh [seconds] [runs]    # defaults 60 and 5
# COMPARE_BUILD_DIR=/path/to/other/build-x11 adds as many watchers of that build. The load
# average is printed before and after: the machine is shared with other work.
# Builds the tool in BUILD_DIR (default build-bench-x11; bench/bench_build.sh). Lock files,
# output and input pipes and the session's files are in a temporary directory, removed on
# exit.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=bench/idle_watchers.sh
source "$root/bench/idle_watchers.sh"
# shellcheck source=scripts/x11-session.sh
source "$root/scripts/x11-session.sh"
seconds=${1:-60}
runs=${2:-5}
bench_build x11 quillaven-helper
bench_compare_build
dir=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$dir"; }
trap cleanup EXIT
start_x_session "$dir" 1280x800

read -r address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd ' ')
pids+=("$bus_pid")
export DBUS_SYSTEM_BUS_ADDRESS=$address
/usr/bin/python3 -m dbusmock --system --template logind >/dev/null 2>&1 &
pids+=($!)
until dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
  org.freedesktop.DBus.Mock.AddSession string:c1 string:seat0 uint32:1000 string:person boolean:true \
  >/dev/null 2>&1; do sleep 0.2; done

watchers=() compared=()
start_watchers watchers "$helper" XDG_SESSION_ID=c1
[ -z "$compare_helper" ] || start_watchers compared "$compare_helper" XDG_SESSION_ID=c1
for out in "$dir"/*.out; do until grep -q owner "$out"; do sleep 0.1; done; done
sleep 1
xdotool keydown shift keydown alt sleep 0.12 keyup alt keyup shift
for out in "$dir"/*.out; do until grep -q -e chord -e suppressed "$out"; do sleep 0.1; done; done
echo "tap: $(tail -1 "$dir/watchers-1.out")"
sleep 1

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
idle_begin "${watchers[@]}" "${compared[@]}"
sleep "$seconds"
idle_report "$seconds" "idle X11 watcher after a tap ($runs runs of ${seconds} s)" "${watchers[@]}"
[ -z "$compare_helper" ] || idle_report "$seconds" "idle X11 watcher of $COMPARE_BUILD_DIR" "${compared[@]}"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
