# Sourced by the idle-watcher benchmarks (not run): starting watchers side by side, and what
# long-running processes cost while they wait, from /proc, summed over all their threads.
#   start_watchers NAME HELPER [VAR=value…]
#                         starts `runs` watchers of HELPER, each with its own lock, output
#                         and standard input (held open) in `dir`, the variables in their
#                         environment; adds their pids to the array NAME and to `pids`
#   idle_begin PID…       notes each process's CPU time and wake-ups so far
#   idle_report SECONDS LABEL PID…
#                         prints, for processes noted by idle_begin SECONDS ago, the median
#                         and each run's CPU share of one core and wake-ups a minute
# CPU time is schedstat's (ns on the CPU, the kernel's work for the process included);
# a wake-up is a voluntary context switch (a thread going to sleep, to be woken again).

start_watchers() {
  local -n started=$1
  local i fd
  for i in $(seq "$runs"); do
    mkfifo "$dir/$1-$i.in"
    env "${@:3}" "$2" --lock "$dir/$1-$i.lock" < "$dir/$1-$i.in" > "$dir/$1-$i.out" &
    started+=($!)
    pids+=($!)
    exec {fd}> "$dir/$1-$i.in"  # holds the watcher's standard input open
  done
}

declare -A idle_cpu_ns idle_wakeups

# proc_costs PID: "CPU_NS WAKEUPS" so far, over the process's threads.
proc_costs() {
  local task cpu=0 wakeups=0 ns switches
  for task in /proc/"$1"/task/*; do
    read -r ns _ < "$task/schedstat"
    switches=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")
    cpu=$((cpu + ns))
    wakeups=$((wakeups + switches))
  done
  echo "$cpu $wakeups"
}

idle_begin() {
  local pid costs
  for pid in "$@"; do
    costs=$(proc_costs "$pid")
    idle_cpu_ns[$pid]=${costs% *}
    idle_wakeups[$pid]=${costs#* }
  done
}

idle_report() {
  local seconds=$1 label=$2 pid costs
  shift 2
  for pid in "$@"; do
    costs=$(proc_costs "$pid")
    echo "$(( ${costs% *} - ${idle_cpu_ns[$pid]} )) $(( ${costs#* } - ${idle_wakeups[$pid]} ))"
  done | awk -v s="$seconds" -v label="$label" '
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { cpu[NR] = $1 / 1e7 / s; wake[NR] = $2 * 60 / s; runs = runs sprintf(" %.4f%%/%d", cpu[NR], wake[NR]) }
    END {
      printf "%s: CPU %.4f %% of one core, %.0f wake-ups a minute (medians of %d; each run:%s)\n",
        label, median(cpu, NR), median(wake, NR), NR, runs
    }'
}
