#!/usr/bin/env bash
# A demonstration of quillaven-helper on the simulated desktop. Installs what is missing,
# builds, then runs each mode against desktop files written to demo-output/, printing
# what the host application would see.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup-debian.sh
bash scripts/build.sh build >/dev/null
helper=$root/build/quillaven-helper
out=$root/demo-output
rm -rf "$out"
mkdir -p "$out"

say() { printf '\n\033[1m== %s\033[0m\n' "$*"; }
show() { printf '$ %s\n' "$*"; }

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
