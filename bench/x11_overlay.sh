#!/usr/bin/env bash
# The cost of one overlay position update on X11: the overlay process (reading the line,
# moving, raising and, when due, redrawing its window) and the X server (carrying it out),
# in CPU time per update over a stream of lines, each written on its own as the host does.
# Lines go at a steady rate (default 200 a second, a busy pointer tool's pace) and at full
# speed. In a private Xvfb with openbox and an xterm below the overlay:
#   bash bench/x11_overlay.sh [updates] [rate]  # defaults 4000 and 200 a second
# Builds the tool in BUILD_DIR (default build-bench-x11; bench/bench_build.sh). Reads the
# CPU times from /proc; the session's files are in a temporary directory, removed on exit.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=scripts/x11-session.sh
source "$root/scripts/x11-session.sh"
updates=${1:-4000}
rate=${2:-200}
bench_build x11 quillaven-helper
dir=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$dir"; }
trap cleanup EXIT

start_x_session "$dir" 1600x1000
server=${pids[0]}
xterm -geometry 200x60+0+0 -e sleep 600 &
pids+=($!)
xdotool search --sync --onlyvisible --class XTerm >/dev/null

# Starts the overlay, shows it once, then writes `updates` lines at `rate` a second (0: as
# fast as the pipe takes them), waits until neither process uses more CPU, and prints the
# CPU time of each per update.
python3 - "$helper" "$server" "$updates" "$rate" <<'PY'
import json, os, subprocess, sys, time
helper, server, updates, rate = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
tick = os.sysconf("SC_CLK_TCK")

def cpu_ms(pid):  # user + system time of `pid`, from /proc
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / tick

def settle(pids):  # waits until none of `pids` used CPU for 0.5 s
    last = [cpu_ms(p) for p in pids]
    while True:
        time.sleep(0.5)
        now = [cpu_ms(p) for p in pids]
        if now == last:
            return
        last = now

overlay = subprocess.Popen([helper, "--computer-pointer-overlay"], stdin=subprocess.PIPE, bufsize=0)
line = lambda i: (json.dumps({"type": "pointer_position", "x": 200 + (i * 37) % 1200, "y": 150 + (i * 53) % 700}) + "\n").encode()
overlay.stdin.write(line(0))
settle([overlay.pid, server])
for label, pace in (("at %g a second" % rate, rate), ("at full speed", 0)):
    before = (cpu_ms(overlay.pid), cpu_ms(server))
    start = time.perf_counter()
    for i in range(1, updates + 1):
        overlay.stdin.write(line(i))
        if pace:
            time.sleep(max(0, start + i / pace - time.perf_counter()))
    written = time.perf_counter() - start
    settle([overlay.pid, server])
    own, xserver = cpu_ms(overlay.pid) - before[0], cpu_ms(server) - before[1]
    print(f"{updates} updates {label} (written in {written:.2f} s): overlay {own * 1000 / updates:.1f} µs, "
          f"X server {xserver * 1000 / updates:.1f} µs of CPU per update")
overlay.stdin.close()
print(f"overlay exit status {overlay.wait()}")
PY
