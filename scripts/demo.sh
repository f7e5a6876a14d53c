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

echo
echo "Files of this run are in $out"
