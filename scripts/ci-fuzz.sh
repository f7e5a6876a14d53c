#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (only the decoders they need) and runs each on
# its seed corpus for a short time. Any crash, leak, sanitizer report, round-trip break or
# timeout fails the script. Longer runs: FUZZ_SECONDS=600 scripts/ci-fuzz.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-20}

# shellcheck source=steps.sh
source "$root/scripts/steps.sh"

step "build (fuzzers)" \
  env CC=clang CXX=clang++ bash "$root/scripts/build.sh" "$dir" -DQUILLAVEN_FUZZ=ON -DBUILD_TESTING=OFF -- fuzzers

run_fuzzers() {
  local targets=(capture_request point_request pointer_request keyboard_request overlay_stream lock_owner)
  local target found max_len status
  for target in "${targets[@]}"; do
    # New inputs found go to a scratch directory; the seed corpus in the repository stays as is.
    found=$(mktemp -d)
    max_len=4096
    [ "$target" = overlay_stream ] && max_len=12000  # room for lines past the 4096-byte limit
    echo "== fuzz $target for ${seconds}s"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$dir/fuzz/${target}_fuzz" "$found" "$root/fuzz/corpus/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
        -print_final_stats=1 -artifact_prefix="$dir/${target}-" 2>&1 | tail -n 12
    status=${PIPESTATUS[0]}
    rm -rf "$found"
    if [ "$status" -ne 0 ]; then
      echo "fuzz target $target failed with status $status" >&2
      return 1
    fi
  done
}
step "fuzzers (${seconds}s each)" run_fuzzers
