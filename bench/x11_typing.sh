#!/usr/bin/env bash
# The keyboard tool typing into an xterm running `cat > file` on X11 (a private Xvfb with
# openbox): first what 1000 bare 5 ms sleeps take (bench/sleep_pace.cpp, waking as the tool
# does: the machine's floor), then 5000 ASCII characters RUNS times (default 21) against
# the 25 s of pauses their strokes must take (goal: a median of at most 1.03 times), then
# 1000 characters of Russian and Japanese prose once, each with the CPU time openbox spends
# meanwhile on the keymap changes that carry such characters. Checks the typed bytes. The
# load average is printed before and after: the machine is shared.
# Slow by design (about half a minute a run); run by hand:
#   RUNS=21 bash bench/x11_typing.sh
# Builds the tool and sleep_pace in BUILD_DIR (default build-bench-x11;
# bench/bench_build.sh). The typed and the expected text and the session's files are in a
# temporary directory, removed on exit; openbox's CPU is read from /proc.
# Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=scripts/x11-session.sh
source "$root/scripts/x11-session.sh"
bench_build x11 quillaven-helper sleep_pace
dir=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$dir"' EXIT
start_x_session "$dir" 1280x800
openbox_pid=${pids[1]}

# In raw mode the terminal hands every byte to cat at once, and no line length limit
# applies; cat appends, so that the file can be emptied between two texts.
LC_ALL=C.UTF-8 xterm -class BenchTarget -geometry 100x30+50+50 -e sh -c "stty raw -echo; exec cat >> $dir/typed.txt" &
pids+=($!)
until window=$(xdotool search --class BenchTarget 2>/dev/null | head -1) && [ -n "$window" ] &&
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; do sleep 0.1; done

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# type TEXT: types it, checks the bytes that arrive, prints wall seconds, strokes, keymap
# changes (batches of at most 38 characters: 19 spare keys on Xvfb's default keymap, two
# characters to a key) and openbox's CPU.
type_text() {
  local text=$1 request start end before after
  : > "$dir/typed.txt"
  printf '%s' "$text" > "$dir/expected.txt"
  request=$(python3 -c 'import json, sys; print(json.dumps({"type": "type", "targetBundleId": "BenchTarget", "text": sys.argv[1]}))' "$text")
  before=$(cpu_ticks "$openbox_pid")
  start=$(date +%s.%N)
  answer=$(printf '%s' "$request" | "$helper" --computer-input)
  end=$(date +%s.%N)
  after=$(cpu_ticks "$openbox_pid")
  [ "$answer" = '{"ok":true}' ] || { echo "answer: $answer"; exit 1; }
  for _ in $(seq 100); do cmp -s "$dir/expected.txt" "$dir/typed.txt" && break; sleep 0.1; done
  cmp "$dir/expected.txt" "$dir/typed.txt" || { echo "typed text differs"; exit 1; }
  python3 - "$start" "$end" "$text" "$before" "$after" "$(getconf CLK_TCK)" <<'PY'
import sys
start, end, text, before, after, tick = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
strokes = len(text)  # one character, one stroke: no line breaks, no combining marks here
batches, batch = 0, set()
for c in text:
    if c.isascii() or c in batch: continue
    if len(batch) == 38: batches, batch = batches + 1, set()
    batch.add(c)
batches += bool(batch)
elapsed, pauses = end - start, strokes * 0.005
print(f"{strokes} strokes in {elapsed:.2f} s; pauses {pauses:.2f} s; ratio {elapsed / pauses:.3f}; "
      f"{batches} keymap changes and a restore; openbox CPU {(after - before) * 1000 / tick:.0f} ms")
PY
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/sleep_pace" 5000 1000
echo "== 5000 ASCII characters, ${RUNS:-21} runs"
ascii=$(python3 -c 'import string; print(((string.ascii_letters + string.digits + " .,;")[:66] * 76)[:5000], end="")')
for _ in $(seq "${RUNS:-21}"); do type_text "$ascii"; done | tee "$dir/runs.txt"
python3 -c '
import re, statistics, sys
ratios = [float(m.group(1)) for m in re.finditer(r"ratio ([0-9.]+)", open(sys.argv[1]).read())]
print(f"median ratio {statistics.median(ratios):.3f} of {len(ratios)} runs (goal <= 1.03)")' "$dir/runs.txt"
echo "== 1000 characters of Russian and Japanese prose"
type_text "$(python3 -c '
ru = "Съешь же ещё этих мягких французских булок, да выпей чаю. "
ja = "いろはにほへと ちりぬるを わかよたれそ つねならむ。日本語の文章です。"
print(((ru + ja) * 20)[:1000], end="")')"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
