# Sourced by the capture benchmarks (not run): whole processes measured side by side.
# Expects `dir` (a scratch directory) and `runs`.

# Wall time, CPU time (user + system of every thread, from the process's resource usage)
# and minor faults of `runs` runs of each command, the commands taking turns in an order
# that rotates, started from one Python process so that its own start-up is not counted.
# Each command is one argument, split at runs of spaces; the environment's INPUT, if any,
# is every command's standard input. Writes the figures of command i, one run a line, to
# "$dir/measured.i".
measure() {
  python3 - "$runs" "$dir/measured" "$@" <<'PY'
import os, subprocess, sys, time
runs, out, commands = int(sys.argv[1]), sys.argv[2], [c.split() for c in sys.argv[3:]]
data = (os.environ["INPUT"] + "\n").encode() if "INPUT" in os.environ else b""
files = [open(f"{out}.{i}", "w") for i in range(len(commands))]
# The order turns every run: a process started right after another that freed megabytes
# (scrot) ran 2 to 3 ms slower here, and that must not fall on one command alone.
for run in range(runs):
    turn = run % len(commands)
    for command, file in (list(zip(commands, files))[turn:] + list(zip(commands, files))[:turn]):
        start = time.perf_counter()
        child = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        child.stdin.write(data)
        child.stdin.close()
        _, _, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        print(f"{wall * 1000:.2f} {(usage.ru_utime + usage.ru_stime) * 1000:.2f} {usage.ru_minflt}", file=file)
PY
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# report LABEL FILE: the medians of one command's figures.
report() {
  echo "  $1: median wall $(cut -d' ' -f1 "$2" | median) ms, CPU $(cut -d' ' -f2 "$2" | median) ms," \
    "minor faults $(cut -d' ' -f3 "$2" | median) ($runs runs)"
}

# ratio A B: how many times command file A's median wall time is command file B's.
ratio() {
  awk -v a="$(cut -d' ' -f1 "$1" | median)" -v b="$(cut -d' ' -f1 "$2" | median)" 'BEGIN { printf "%.2f", b / a }'
}

load_average() { cut -d' ' -f1 /proc/loadavg; }
