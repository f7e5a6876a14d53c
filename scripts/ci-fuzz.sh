#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (only the decoders they need) and runs each on
# its seed corpus for a short time, two at a time. Any crash, leak, sanitizer report,
# round-trip break or timeout fails the script. Longer runs: FUZZ_SECONDS=600 scripts/ci-fuzz.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-20}

# shellcheck source=steps.sh
source "$root/scripts/steps.sh"

step "build (fuzzers)" \
  env CC=clang CXX=clang++ bash "$root/scripts/build.sh" "$dir" -DQUILLAVEN_FUZZ=ON -DBUILD_TESTING=OFF -- fuzzers

# One target: its last lines of statistics go to $2, and its status is the status.
fuzz_one() {
  local target=$1 report=$2 found max_len status
  # New inputs found go to a scratch directory; the seed corpus in the repository stays as is.
  found=$(mktemp -d)
  max_len=4096
  [ "$target" = overlay_stream ] && max_len=12000  # room for lines past the 4096-byte limit
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$dir/fuzz/${target}_fuzz" "$found" "$root/fuzz/corpus/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
      -print_final_stats=1 -artifact_prefix="$dir/${target}-" > "$report.log" 2>&1 && status=0 || status=$?
  tail -n 12 "$report.log" > "$report"
  rm -rf "$found" "$report.log"
  return "$status"
}

# Two targets at a time, one per core; each prints its statistics when it ends.
run_fuzzers() {
  local targets=(capture_request point_request pointer_request keyboard_request overlay_stream lock_owner)
  local reports i status=0
  reports=$(mktemp -d)
  for ((i = 0; i < ${#targets[@]}; i += 2)); do
    local first=${targets[i]} second=${targets[i + 1]} first_status=0 second_status=0
    fuzz_one "$first" "$reports/$first" & local first_job=$!
    fuzz_one "$second" "$reports/$second" & local second_job=$!
    wait "$first_job" || first_status=$?
    wait "$second_job" || second_status=$?
    for target in "$first:$first_status" "$second:$second_status"; do
      echo "== fuzz ${target%%:*} for ${seconds}s"
      cat "$reports/${target%%:*}"
      if [ "${target##*:}" -ne 0 ]; then
        echo "fuzz target ${target%%:*} failed with status ${target##*:}" >&2
        status=1
      fi
    done
  done
  rm -rf "$reports"
  return "$status"
}
step "fuzzers (${seconds}s each, two at a time)" run_fuzzers
