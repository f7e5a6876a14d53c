#!/usr/bin/env bash
# What a shown overlay costs the tool's captures under sway: whole capture processes of a
# 400 × 300 window (the quadrants fixture, floating), first with no overlay running, then
# with one showing its glyph over the window, which stands aside for each copy. In a
# headless sway of its own (scripts/sway-session.sh):
#   bash bench/wayland_overlay_capture.sh [captures]  # default 50
# Builds the tool and the fixture in BUILD_DIR (default build-bench-wayland;
# bench/bench_build.sh). Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
captures=${1:-50}
bench_build wayland quillaven-helper qh_quadrants

if [ -z "${SWAYSOCK:-}" ]; then
  exec bash "$root/scripts/sway-session.sh" bash "$0" "$captures"
fi
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
swaymsg 'for_window [class="^QhBench$"] floating enable' > /dev/null
"${as_user[@]}" "$build/tests/qh_quadrants" QhBench &
fixture=$!
overlay=
cleanup() { kill "$fixture" ${overlay:+"$overlay"} 2>/dev/null || true; }
trap cleanup EXIT
request='{"display":{"x":0,"y":0,"width":1600,"height":1000},"bundleId":"QhBench","maxEdge":400,"background":true}'
until echo "$request" | "$helper" --computer-capture | grep -q '"ok":true'; do sleep 0.1; done

measure() {
  local start end
  start=$(date +%s%N)
  for _ in $(seq "$captures"); do echo "$request" | "$helper" --computer-capture > /dev/null; done
  end=$(date +%s%N)
  awk -v name="$1" -v ns="$((end - start))" -v n="$captures" 'BEGIN { printf "%-14s %6.1f ms a capture\n", name, ns / n / 1e6 }'
}

measure "no overlay"
exec 3> >(exec "$helper" --computer-pointer-overlay)
overlay=$!
echo '{"type":"pointer_position","x":800,"y":500}' >&3
sleep 0.5
measure "overlay shown"
exec 3>&-
