#!/usr/bin/env bash
# A demonstration of quillaven-helper on the simulated desktop. Installs what is missing for
# it alone (scripts/setup-debian.sh demo), builds the tool without its tests in build-demo/,
# then runs each mode against desktop files written to demo-output/, printing what the host
# application would see. Apart from the packages, it writes only in those two directories.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup-debian.sh demo
# Without debugging information: the demonstration needs none, and builds in less time.
bash scripts/build.sh build-demo -DBUILD_TESTING=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" >/dev/null
helper=$root/build-demo/quillaven-helper
out=$root/demo-output
rm -rf "$out"
mkdir -p "$out"

say() { printf '\n\033[1m== %s\033[0m\n' "$*"; }
show() { printf '$ %s\n' "$*"; }

say "The built-in self-test"
show "quillaven-helper --selftest"
"$helper" --selftest > "$out/selftest.jsonl" && status=0 || status=$?
head -n 2 "$out/selftest.jsonl"
echo "… $(grep -c '"ok":true' "$out/selftest.jsonl") of $(wc -l < "$out/selftest.jsonl") cases passed; exit status $status"

say "The dictation shortcut watcher"
echo "The desktop's timeline taps Shift+Option at 300 ms for 120 ms, then again at 900 ms"
echo "with a remote-desktop client in front; the host closes the watcher's input at 1.5 s."
cat > "$out/watcher-desktop.json" <<'JSON'
{
  "apps": [{"pid": 501, "bundleId": "com.example.notes"},
           {"pid": 777, "bundleId": "com.apple.ScreenSharing"}],
  "frontmost": 501,
  "windows": [{"id": 42, "pid": 501, "layer": 0, "bounds": {"x": 10, "y": 40, "width": 230, "height": 408}}],
  "session": {"kCGSSessionOnConsoleKey": true, "CGSSessionScreenIsLocked": false},
  "input": {"flags": 0, "counters": {"keyDown": 0}},
  "timeline": [
    {"atMs": 300, "patch": {"input": {"flags": 655360}}},
    {"atMs": 420, "patch": {"input": {"flags": 0}}},
    {"atMs": 700, "patch": {"frontmost": 777,
      "windows": [{"id": 77, "pid": 777, "layer": 0, "bounds": {"x": 0, "y": 0, "width": 800, "height": 600}},
                  {"id": 42, "pid": 501, "layer": 0, "bounds": {"x": 10, "y": 40, "width": 230, "height": 408}}]}},
    {"atMs": 900, "patch": {"input": {"flags": 655360}}},
    {"atMs": 1000, "patch": {"input": {"flags": 0}}}
  ],
  "journal": "watcher-journal.jsonl"
}
JSON
show "quillaven-helper --lock $out/dictation.lock --label demo"
(sleep 1.5) | QUILLAVEN_SIM_DESKTOP=$out/watcher-desktop.json "$helper" --lock "$out/dictation.lock" --label demo
echo "exit status $?; lock file: $(cat "$out/dictation.lock")"

say "The disclaimed launcher"
show "quillaven-helper --run-disclaimed /bin/sh -c 'printf \"child got: [%s]\\n\" \"\$@\"; exit 3' sh 'two words' ''"
set +e
"$helper" --run-disclaimed /bin/sh -c 'printf "child got: [%s]\n" "$@"; exit 3' sh 'two words' ''
echo "exit status $?"
"$helper" --run-disclaimed relative/path
echo "exit status $?"
set -e

say "Window capture and the app under a point"
echo "A notes app in front with an interface-like window; the capture comes back as one JSON"
echo "line with the PNG in base64, saved beside it as a file to look at."
cat > "$out/capture-desktop.json" <<'JSON'
{
  "apps": [{"pid": 501, "bundleId": "com.example.notes"}],
  "frontmost": 501,
  "windows": [{"id": 42, "pid": 501, "layer": 0,
               "bounds": {"x": 40, "y": 60, "width": 1200, "height": 760},
               "content": {"pattern": "interface"}}],
  "journal": "capture-journal.jsonl"
}
JSON
export QUILLAVEN_SIM_DESKTOP=$out/capture-desktop.json
show "quillaven-helper --computer-status"
"$helper" --computer-status </dev/null
request='{"display":{"x":0,"y":0,"width":1512,"height":982},"bundleId":"com.example.notes","maxEdge":800}'
show "echo '$request' | quillaven-helper --computer-capture > capture.json"
echo "$request" | "$helper" --computer-capture > "$out/capture.json"
python3 - "$out" <<'PY'
import base64, json, sys
out = sys.argv[1]
line = json.load(open(out + "/capture.json"))
png = base64.b64decode(line.pop("imageBase64"))
open(out + "/capture.png", "wb").write(png)
width, height = int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
print(json.dumps(line), "+ imageBase64 of", len(png), "PNG bytes,", width, "x", height, "pixels")
PY
echo "saved: $out/capture.json and $out/capture.png"
show "echo '{\"x\":300,\"y\":200}' | quillaven-helper --computer-point"
echo '{"x":300,"y":200}' | "$helper" --computer-point
show "echo '{\"x\":1e39,\"y\":200}' | quillaven-helper --computer-point"
echo '{"x":1e39,"y":200}' | "$helper" --computer-point
unset QUILLAVEN_SIM_DESKTOP
say "The pointer overlay"
echo "The host relays the pointer tool's lines to the overlay: a position, another, a hide,"
echo "then closes its input. The panel's calls go to the journal, its picture to a PNG."
cat > "$out/overlay-desktop.json" <<'JSON'
{
  "displays": [{"main": true, "bounds": {"x": 0, "y": 0, "width": 1920, "height": 1080}}],
  "overlay": {"snapshot": "pointer-glyph.png", "scale": 4},
  "journal": "overlay-journal.jsonl"
}
JSON
show "quillaven-helper --computer-pointer-overlay"
{
  printf '{"type":"pointer_position","x":500,"y":300}\n'; sleep 0.3
  printf '{"type":"pointer_position","x":640,"y":410}\n'; sleep 0.3
  printf '{"type":"pointer_hide"}\n'; sleep 0.3
} | QUILLAVEN_SIM_DESKTOP=$out/overlay-desktop.json "$helper" --computer-pointer-overlay
echo "exit status $?; panel calls:"
grep '"effect":"panel"' "$out/overlay-journal.jsonl" | sed -E 's/.*"call":"([A-Za-z]+)".*/\1/' | paste -sd' ' - | sed 's/^/  /'
sed -nE 's/.*"call":"setFrameOrigin".*"x":([-0-9.]+),"y":([-0-9.]+).*/  origin (\1, \2): the tip on the point, y upwards from the bottom/p' "$out/overlay-journal.jsonl"
# The README shows this picture as docs/pointer-glyph.png. When the glyph changes, refresh
# it by hand: cp demo-output/pointer-glyph.png docs/pointer-glyph.png
echo "The panel's picture: $out/pointer-glyph.png"
say "Typing into the front app"
echo "The notes app is in front on a US layout; the host asks the keyboard tool to type a line."
cat > "$out/input-desktop.json" <<'JSON'
{
  "apps": [{"pid": 501, "bundleId": "com.example.notes"}],
  "frontmost": 501,
  "keyboardLayout": "us",
  "journal": "input-journal.jsonl"
}
JSON
request='{"type":"type","targetBundleId":"com.example.notes","text":"Hi, Zoë! 👋\n"}'
show "echo '$request' | quillaven-helper --computer-input"
echo "$request" | QUILLAVEN_SIM_DESKTOP=$out/input-desktop.json "$helper" --computer-input
echo "Strokes that reached process 501 (key code, modifiers, text carried), from the journal:"
python3 - "$out/input-journal.jsonl" <<'PY'
import json, sys
names = {0x20000: "shift", 0x80000: "option", 0x40000: "control", 0x100000: "command"}
for line in open(sys.argv[1]):
    post = json.loads(line)
    if post.get("effect") != "post" or post["type"] != "keyDown":
        continue
    mods = "+".join(n for bit, n in names.items() if post["flags"] & bit) or "-"
    text = json.dumps(post["text"], ensure_ascii=False) if "text" in post else ""
    print(f"  pid {post['pid']}  key {post['keyCode']:3}  {mods:12} {text}")
PY
say "The pointer tool"
echo "A click at (100, 200) in window 42 of com.example.notes (process 501), while a mail"
echo "app's window lies in front of it: the click is sent in the background, to process 501"
echo "and window 42 alone, and the journal shows where each event went."
cat > "$out/pointer-desktop.json" <<'JSON'
{
  "apps": [{"pid": 501, "bundleId": "com.example.notes"}, {"pid": 600, "bundleId": "com.example.mail"}],
  "frontmost": 600,
  "windows": [{"id": 60, "pid": 600, "layer": 0, "bounds": {"x": 0, "y": 0, "width": 800, "height": 600}},
              {"id": 42, "pid": 501, "layer": 0, "bounds": {"x": 10, "y": 40, "width": 230, "height": 408}}],
  "input": {"flags": 524288, "pointer": {"x": 700, "y": 400}},
  "journal": "pointer-journal.jsonl"
}
JSON
request='{"type":"click","targetBundleId":"com.example.notes","targetPid":501,"windowId":42,"windowBounds":{"x":10,"y":40,"width":230,"height":408},"x":100,"y":200,"background":true}'
show "echo '$request' | quillaven-helper --computer-pointer"
echo "$request" | QUILLAVEN_SIM_DESKTOP=$out/pointer-desktop.json "$helper" --computer-pointer
echo "Journal lines of the posted events (pid: the receiving process; fields 51, 91, 92:"
echo "the window; 1: click state; 58: the action's event group):"
grep '"effect":"post"' "$out/pointer-journal.jsonl"
echo "The person's Option key (flags 524288) is not added to the events, and the"
echo "physical pointer at (700, 400) did not move."

echo
echo "Files of this run are in $out"
