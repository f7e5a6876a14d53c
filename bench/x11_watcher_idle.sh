#!/usr/bin/env bash
# CPU used by an idle X11 watcher whose session is known to a stand-in logind on a private
# system bus, in a private Xvfb with openbox. One tap first, so that the system-bus
# connection is open and the session found; then the watcher's CPU time (ns,
# /proc/<pid>/schedstat) over the idle period that follows:
#   bash bench/x11_watcher_idle.sh [seconds]    # default 60
# Builds the tool in BUILD_DIR (default build-bench-x11; bench/bench_build.sh). The
# watcher's lock file, output and input pipe and the session's files are in a temporary
# directory, removed on exit.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=scripts/x11-session.sh
source "$root/scripts/x11-session.sh"
seconds=${1:-60}
bench_build x11 quillaven-helper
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

mkfifo "$dir/input"
XDG_SESSION_ID=c1 "$helper" --lock "$dir/lock" < "$dir/input" > "$dir/out" &
pid=$!
pids+=("$pid")
exec 3> "$dir/input"  # holds the watcher's standard input open
until grep -q owner "$dir/out"; do sleep 0.1; done
sleep 1
xdotool keydown shift keydown alt sleep 0.12 keyup alt keyup shift
until grep -q -e chord -e suppressed "$dir/out"; do sleep 0.1; done
read -r before _ < "/proc/$pid/schedstat"
sleep "$seconds"
read -r after _ < "/proc/$pid/schedstat"
echo "tap: $(tail -1 "$dir/out")"
awk -v ns="$((after - before))" -v s="$seconds" 'BEGIN {
  printf "idle X11 watcher after a tap: %.1f ms CPU in %d s = %.4f %% of one core\n", ns / 1e6, s, ns / 1e7 / s }'
