#!/usr/bin/env bash
# Demonstration of the X11 build on a private Xvfb with openbox and real programs: status,
# the app under a point, the capture of an xterm covered by a zenity dialog, saved as PNG
# beside its JSON line, the pointer overlay in a screenshot of the whole screen, a click
# on the dialog's button, and a line typed into a terminal running `cat > file`.
# Usage: scripts/demo-x11.sh [output dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=x11-session.sh
source "$root/scripts/x11-session.sh"
out=${1:-$(mktemp -d)}
mkdir -p "$out"
helper=$root/build-x11/quillaven-helper
[ -x "$helper" ] || bash "$root/scripts/build.sh" "$root/build-x11" -DQUILLAVEN_PLATFORM=x11
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT

start_x_session "$out" 1280x800
xterm -class DemoTerm -geometry 70x20+40+40 -fa 'DejaVu Sans Mono' -fs 11 -bg '#1d2b3a' -fg '#f0d060' \
  -e sh -c 'printf "\033[?25lquillaven-helper on X11\n\n"; uname -sr; date; exec sleep 600' &
pids+=($!)
xdotool search --sync --onlyvisible --class DemoTerm >/dev/null
zenity --info --text "This dialog covers the terminal." --width 420 --height 160 >/dev/null 2>&1 &
pids+=($!)
xdotool search --sync --onlyvisible --class Zenity >/dev/null
sleep 0.5

echo "On $DISPLAY with openbox: an xterm (class DemoTerm), a zenity dialog in front of it."
echo "--computer-status:"
"$helper" --computer-status
echo "--computer-point at (60, 70), the terminal's corner, and at (1200, 760), the bare root:"
echo '{"x":60,"y":70}' | "$helper" --computer-point
echo '{"x":1200,"y":760}' | "$helper" --computer-point
echo "--computer-capture of the covered terminal (in the background):"
echo '{"display":{"x":0,"y":0,"width":1280,"height":800},"bundleId":"DemoTerm","maxEdge":1456,"background":true}' \
  | "$helper" --computer-capture > "$out/capture.json"
sed -E 's/"imageBase64":"[^"]{40}[^"]*"/"imageBase64":"…"/' "$out/capture.json"
sed -E 's/.*"imageBase64":"([^"]*)".*/\1/; s#\\/#/#g' "$out/capture.json" | base64 -d > "$out/capture.png"
echo "The terminal's own pixels, without the dialog: $out/capture.png beside $out/capture.json"

echo "--computer-pointer-overlay, told to show the pointer at (640, 330) and then at (330, 150):"
mkfifo "$out/overlay-input"
"$helper" --computer-pointer-overlay < "$out/overlay-input" &
overlay=$!
pids+=($overlay)
exec 3> "$out/overlay-input"
echo '{"type":"pointer_position","x":640,"y":330}' >&3
xdotool search --sync --onlyvisible --class QuillavenPointer >/dev/null
sleep 0.3
scrot --overwrite "$out/overlay-first.png"
echo '{"type":"pointer_position","x":330,"y":150}' >&3
sleep 0.3
scrot --overwrite "$out/overlay.png"
exec 3>&-
status=0
wait "$overlay" || status=$?
echo "The screen with the glyph: $out/overlay-first.png, then moved: $out/overlay.png;"
echo "the overlay ended with status $status when its input closed."

echo "--computer-pointer: a click on the dialog's button (near its bottom right corner), the person's pointer left alone:"
zenity_capture=$(echo '{"display":{"x":0,"y":0,"width":1280,"height":800},"bundleId":"Zenity","maxEdge":200}' \
  | "$helper" --computer-capture)
jq -c '{type: "click", targetBundleId: "Zenity", targetPid, windowId, windowBounds: .bounds,
        x: (.bounds.x + .bounds.width - 60), y: (.bounds.y + .bounds.height - 25)}' <<<"$zenity_capture" \
  | "$helper" --computer-pointer
for _ in $(seq 50); do xdotool search --onlyvisible --class Zenity >/dev/null || break; sleep 0.1; done
if xdotool search --onlyvisible --class Zenity >/dev/null; then echo "The dialog is still open."; else
  echo "The dialog closed: its button was clicked."; fi

echo "--computer-input: a line typed into an xterm running 'cat > file' (class DemoTyping), through the tool's own keyboard:"
LC_ALL=C.UTF-8 xterm -class DemoTyping -geometry 60x8+300+300 -e sh -c "exec cat > $out/typed.txt" &
pids+=($!)
typing=$(xdotool search --sync --onlyvisible --class DemoTyping | head -1)
for _ in $(seq 50); do [ "$(xdotool getactivewindow)" = "$typing" ] && break; sleep 0.1; done
printf '%s' '{"type":"type","targetBundleId":"DemoTyping","text":"Grüße, Привет, 日本語 → typed on X11\n"}' \
  | "$helper" --computer-input
for _ in $(seq 50); do [ -s "$out/typed.txt" ] && break; sleep 0.1; done
echo "The file $out/typed.txt now holds:"
cat "$out/typed.txt"
