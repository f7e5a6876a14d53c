#!/usr/bin/env bash
# Types 5000 characters into the simulated desktop's front app and reports the time taken
# against the 25 s of pauses the strokes must take (5 ms each). Goal: at most 1.05 × 25 s.
# Slow by design (about half a minute); run by hand:
#   bash bench/typing_5000.sh
# Builds the tool in BUILD_DIR (default build-bench; bench/bench_build.sh). Reads
# docs/default-desktop.json, the built-in desktop, and writes a copy of it with a journal
# (which counts the strokes) in a temporary directory, removed on exit.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
bench_build sim quillaven-helper
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The built-in desktop (the notes app in front, a US layout) with a journal.
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); d["journal"] = "journal.jsonl"; print(json.dumps(d))' \
  "$root/docs/default-desktop.json" > "$work/desktop.json"
text=$(python3 -c 'import string; print((string.ascii_letters + string.digits + " .,;")[:66] * 76, end="")' | head -c 5000)
request=$(python3 -c 'import json, sys; print(json.dumps({"type": "type", "targetBundleId": "com.example.notes", "text": sys.argv[1]}))' "$text")

start=$(date +%s.%N)
answer=$(printf '%s' "$request" | QUILLAVEN_SIM_DESKTOP=$work/desktop.json "$helper" --computer-input)
end=$(date +%s.%N)

strokes=$(grep -c '"keyDown"' "$work/journal.jsonl")
python3 - "$start" "$end" "$strokes" "$answer" <<'PY'
import sys
start, end, strokes, answer = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
elapsed = end - start
pauses = strokes * 0.005
print(f"answer {answer}; {strokes} strokes in {elapsed:.2f} s; pauses {pauses:.2f} s; ratio {elapsed / pauses:.3f} (goal <= 1.05)")
PY
