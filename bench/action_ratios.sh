# Sourced by the pointer-action benchmarks (not run): whole actions, each one process of the
# tool, against the waits the pointer tool must make between its events.
#   write_action_requests DIR BUNDLE_ID CAPTURE_FILE
#                         writes DIR/click.json, DIR/double-click.json and DIR/drag.json:
#                         requests in the middle of the window that the capture result in
#                         CAPTURE_FILE names (the drag goes 60 points right and 40 down)
#   action_ratios RUNNER RUNS DIR FLOOR HELPER [COMPARED_HELPER]
#                         runs the three actions of HELPER (and of COMPARED_HELPER, when
#                         given) and FLOOR (a program that does nothing) RUNS times each,
#                         taking turns (bench/startup_runner.cpp), and prints each action's
#                         median wall time over its waits, with the load average before and
#                         after

# The waits of each action, in ms: 80 after the first position line, 12 after the move,
# then 40 after each press and release of a click, or 25 before each of 12 drag steps.
declare -A ACTION_WAITS_MS=([click]=172 [double-click]=252 [drag]=392)

write_action_requests() {
  python3 - "$@" <<'PY'
import json, sys
out, bundle, capture = sys.argv[1], sys.argv[2], json.load(open(sys.argv[3]))
bounds = capture["bounds"]
x, y = bounds["x"] + bounds["width"] / 2, bounds["y"] + bounds["height"] / 2
base = {"targetBundleId": bundle, "targetPid": capture["targetPid"], "windowId": capture["windowId"],
        "windowBounds": bounds, "x": x, "y": y}
for name, extra in [("click", {"type": "click"}), ("double-click", {"type": "click", "double": True}),
                    ("drag", {"type": "drag", "x2": x + 60, "y2": y + 40})]:
    json.dump({**base, **extra}, open(f"{out}/{name}.json", "w"))
PY
}

action_ratios() {
  local runner=$1 runs=$2 dir=$3 floor=$4 commands=() table action
  shift 4
  commands=("a process that does nothing=-:$floor")
  for action in click double-click drag; do
    commands+=("$action=$dir/$action.json:$1 --computer-pointer")
    [ $# -lt 2 ] || commands+=("$action (compared)=$dir/$action.json:$2 --computer-pointer")
  done
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  table=$("$runner" "$runs" "${commands[@]}")
  echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "$table" | awk -F'|' -v waits="click=${ACTION_WAITS_MS[click]},double-click=${ACTION_WAITS_MS[double-click]},drag=${ACTION_WAITS_MS[drag]}" '
    BEGIN { n = split(waits, pairs, ","); for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); wait[kv[1]] = kv[2] } }
    NR > 2 {
      name = $2; gsub(/^ +| +$/, "", name); action = name; sub(/ .*/, "", action); median = $3 + 0
      if (action in wait) printf "%-24s median %8.2f ms = %.3f × its %d ms of waits (p10–p90 %s ms)\n", name, median, median / wait[action], wait[action], $4
      else printf "%-24s median %8.2f ms (p10–p90 %s ms)\n", name, median, $4
    }'
}
