#!/usr/bin/env bash
# Types 5000 characters into the simulated desktop's front app and reports the time taken
# against the 25 s of pauses the strokes must take (5 ms each; goal at most 1.03 times):
# the median of RUNS runs (default 21), after what 1000 bare 5 ms sleeps take on the
# machine at that moment (bench/sleep_pace.cpp, waking as the tool does: the floor). The
# load average is printed before and after: the machine is shared, and every pause ends
# later on a busy one. Slow by design (about half a minute a run); run by hand:
#   RUNS=21 bash bench/typing_5000.sh
# Builds the tool and sleep_pace in BUILD_DIR (default build-bench; bench/bench_build.sh).
# Reads docs/default-desktop.json, the built-in desktop, and writes a copy of it with a
# journal (which counts the strokes) in a temporary directory, removed on exit.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
bench_build sim quillaven-helper sleep_pace
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The built-in desktop (the notes app in front, a US layout) with a journal.
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); d["journal"] = "journal.jsonl"; print(json.dumps(d))' \
  "$root/docs/default-desktop.json" > "$work/desktop.json"
text=$(python3 -c 'import string; print((string.ascii_letters + string.digits + " .,;")[:66] * 76, end="")' | head -c 5000)
python3 -c 'import json, sys; print(json.dumps({"type": "type", "targetBundleId": "com.example.notes", "text": sys.argv[1]}))' \
  "$text" > "$work/request.json"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/sleep_pace" 5000 1000
for _ in $(seq "${RUNS:-21}"); do
  rm -f "$work/journal.jsonl"
  start=$(date +%s.%N)
  answer=$(QUILLAVEN_SIM_DESKTOP=$work/desktop.json "$helper" --computer-input < "$work/request.json")
  end=$(date +%s.%N)
  [ "$answer" = '{"ok":true}' ] || { echo "answer: $answer"; exit 1; }
  echo "$start $end $(grep -c '"keyDown"' "$work/journal.jsonl")"
done | python3 -c '
import statistics, sys
ratios = []
for line in sys.stdin:
    start, end, strokes = line.split()
    ratios.append((float(end) - float(start)) / (int(strokes) * 0.005))
print(f"5000 strokes against 25 s of pauses: median ratio {statistics.median(ratios):.3f} (goal <= 1.03); "
      f"runs: {len(ratios)}, from {min(ratios):.3f} to {max(ratios):.3f}")'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
