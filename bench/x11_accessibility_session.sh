# Shared by the accessibility benchmarks (sourced, not run): builds the tool and the
# per-call benchmark (bench/x11_accessibility_bench.cpp) in BUILD_DIR (default
# build-bench-x11; bench/bench_build.sh), then starts a private X session with its own
# session bus and accessibility bus, cleaned up on exit, and defines the timing helpers.
# Writes only in BUILD_DIR and a temporary directory `dir`, removed on exit.
# Expects `root` and `runs` set; sets `build`, `helper`, `calls`, `dir`, `pids` and `a11y`.
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=scripts/x11-session.sh
source "$root/scripts/x11-session.sh"
bench_build x11 quillaven-helper x11_accessibility_bench
calls=$build/bench/x11_accessibility_bench
dir=$(mktemp -d)
pids=()
bus_pid=
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

start_x_session "$dir" 1600x1000
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
until xprop -root AT_SPI_BUS 2>/dev/null | grep -q unix:; do sleep 0.05; done
a11y=$(xprop -root AT_SPI_BUS | sed 's/.*= "\(.*\)"/\1/')

apps_on_bus() {
  gdbus call --address "$a11y" --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/accessible/root \
    --method org.a11y.atspi.Accessible.GetChildren 2>/dev/null | grep -o "/org/a11y/atspi/accessible/root'" | wc -l
}
wait_for_apps() { until [ "$(apps_on_bus)" -ge "$1" ]; do sleep 0.05; done; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now_ns() { date +%s%N; }
# Wall time in ms of the tool in mode $1 with request $2 on standard input; its line to $dir/line.
timed() {
  local start end
  start=$(now_ns)
  echo "$2" | "$helper" "$1" | tail -1 > "$dir/line"
  end=$(now_ns)
  echo $(((end - start) / 1000)) | awk '{ printf "%.2f\n", $1 / 1000 }'
}
# report LABEL FILE [RUNS]: the median of FILE's times and the last answer.
report() { echo "  $1: median $(median < "$2") ms (${3:-$runs} runs); last answer $(cut -c1-160 "$dir/line")"; }
# The seam's per-call benchmark against PID, the point X,Y and the entry's process ENTRY_PID.
call_costs() {
  echo "Accessibility calls${5:-} (median of ${REPETITIONS:-10}):"
  QH_BENCH_PID=$1 QH_BENCH_X=$2 QH_BENCH_Y=$3 QH_BENCH_ENTRY_PID=$4 "$calls" \
    --benchmark_repetitions="${REPETITIONS:-10}" --benchmark_report_aggregates_only=true 2>/dev/null |
    grep -E '_median' | awk '{ printf "  %-45s %s %s\n", $1, $2, $3 }'
}
