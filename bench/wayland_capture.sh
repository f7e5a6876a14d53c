#!/usr/bin/env bash
# Whole capture processes and pointer actions under sway, in a headless sway of its own
# (scripts/sway-session.sh):
#   bash bench/wayland_capture.sh [runs]        # default 21
# A foot window full of text (the docs), floating, its content 1456 × 819: the tool captures it at
# `maxEdge` 1456 (no scaling) in turns with grim copying the same rectangle to a PNG
# (grim -g, the rectangle the tool reported), each one process, beside a process that does
# nothing; then a click, a double click and a drag in its middle against their waits
# (bench/action_ratios.sh). Medians of wall time, CPU (user + system of the whole process)
# and page faults (bench/startup_runner.cpp). Goals: the capture at most 35 ms and at least
# 3 times faster than grim; each action at most 1.03 times its waits.
# Builds the tool, startup_runner and hello_world_static_runtime in BUILD_DIR (default
# build-bench-wayland; bench/bench_build.sh). Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=bench/action_ratios.sh
source "$root/bench/action_ratios.sh"
runs=${1:-21}
bench_build wayland quillaven-helper startup_runner hello_world_static_runtime

if [ -z "${SWAYSOCK:-}" ]; then
  exec bash "$root/scripts/sway-session.sh" bash "$0" "$runs"
fi
command -v grim > /dev/null || { echo "bench: grim is missing (bash scripts/setup-debian.sh wayland)" >&2; exit 1; }
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
dir=$(mktemp -d)
chmod 0755 "$dir"
cat "$root"/docs/*.md > "$dir/text"
chmod 0644 "$dir/text"
swaymsg 'for_window [app_id="^qh.bench$"] floating enable' > /dev/null
"${as_user[@]}" env HOME="$XDG_RUNTIME_DIR" LC_ALL=C.UTF-8 foot --app-id=qh.bench sh -c "cat '$dir/text'; exec sleep 1000" \
  > /dev/null 2>&1 &
fixture=$!
trap 'kill "$fixture" 2>/dev/null || true; rm -rf "$dir"' EXIT

request='{"display":{"x":0,"y":0,"width":1600,"height":1000},"bundleId":"qh.bench","maxEdge":1456,"background":false}'
echo "$request" > "$dir/capture-request.json"
for _ in $(seq 100); do
  echo "$request" | "$helper" --computer-capture > "$dir/capture.json" || true
  grep -q '"ok":true' "$dir/capture.json" && break
  sleep 0.1
done
grep -q '"ok":true' "$dir/capture.json" || { echo "bench: the window was not captured" >&2; exit 1; }
swaymsg '[app_id="^qh.bench$"] resize set 1460 846, move position 20 20' > /dev/null
sleep 1  # laid out again, and the text drawn
echo "$request" | "$helper" --computer-capture > "$dir/capture.json"
python3 - "$dir/capture.json" > "$dir/geometry" <<'PY'
import json, sys
b = json.load(open(sys.argv[1]))["bounds"]
print(f'{int(b["x"])},{int(b["y"])} {int(b["width"])}x{int(b["height"])}')
PY
echo "window: $(cat "$dir/geometry") (layout pixels); load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/startup_runner" "$runs" \
  "a process that does nothing=-:$build/bench/hello_world_static_runtime" \
  "quillaven-helper --computer-capture=$dir/capture-request.json:$helper --computer-capture" \
  "grim -g the same rectangle=$dir/geometry:$(command -v grim) -g - $dir/grim.png"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "PNG bytes: tool $(python3 -c "import json,base64,sys; print(len(base64.b64decode(json.load(open(sys.argv[1]))['imageBase64'])))" "$dir/capture.json"), grim $(stat -c %s "$dir/grim.png")"

echo
write_action_requests "$dir" qh.bench "$dir/capture.json"
action_ratios "$build/bench/startup_runner" "$runs" "$dir" "$build/bench/hello_world_static_runtime" "$helper"
