#!/usr/bin/env bash
# Installs what is missing, checks that includes point down the layers, then builds and
# tests each flavour once: the plain build (the tool and its end-to-end tests, then its
# Debian package installed, run and removed by scripts/ci-package.sh), the build
# with AddressSanitizer and UndefinedBehaviorSanitizer (the unit tests and the end-to-end
# tests again, on the sanitized tool), the X11 flavour (scripts/ci-x11.sh), ThreadSanitizer
# (scripts/ci-tsan.sh), the fuzzers (scripts/ci-fuzz.sh) and the Wayland flavour
# (scripts/ci-wayland.sh). The builds share what they compile alike through ccache. One
# step at a time, but for the last two: many tests wait on timed input, and a compile
# beside them would make them flaky. Ends with the seconds each step took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=steps.sh
source scripts/steps.sh

QH_STEP_LOG=$(mktemp)
export QH_STEP_LOG
summary() {
  echo "== seconds per step"
  awk -F'\t' '{ printf "%6d  %s\n", $1, $2; total += $1 } END { printf "%6d  total of the steps\n", total }' "$QH_STEP_LOG"
  # The Wayland flavour's steps run beside the fuzzers': the wall clock is what CI waits.
  printf '%6d  wall clock\n' "$SECONDS"
  rm -f "$QH_STEP_LOG"
}
trap summary EXIT

step "set-up for the first builds" bash scripts/setup-debian.sh build
step "layers" bash scripts/check-layers.sh

# The packages only the later steps need (the X11 flavour and its programs, clang) are
# installed while the first build compiles; the tests start once they are in.
rest_of_setup=$(mktemp)
bash scripts/setup-debian.sh test > "$rest_of_setup" 2>&1 &
rest_of_setup_job=$!
finish_setup() {
  local status=0
  wait "$rest_of_setup_job" || status=$?
  cat "$rest_of_setup"
  rm -f "$rest_of_setup"
  return "$status"
}
step "build" bash scripts/build.sh build -DQUILLAVEN_UNIT_TESTS=OFF
step "set-up for the rest (waiting)" finish_setup
step "tests" bash -c 'cd build && ctest --output-on-failure --timeout 300'
step "package" bash scripts/ci-package.sh build sim

step "build with AddressSanitizer and UndefinedBehaviorSanitizer" \
  bash scripts/build.sh build-asan -DQUILLAVEN_SANITIZE=address,undefined
step "tests with AddressSanitizer and UndefinedBehaviorSanitizer" bash -c 'cd build-asan &&
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --timeout 600'

bash scripts/ci-x11.sh
bash scripts/ci-tsan.sh

# The Wayland flavour beside the fuzzers: its tests wait on no timed input, and a fuzzer
# runs for its time whatever else runs. Its output follows theirs.
wayland_log=$(mktemp)
bash scripts/ci-wayland.sh > "$wayland_log" 2>&1 &
wayland_job=$!
fuzz_status=0
bash scripts/ci-fuzz.sh || fuzz_status=$?
wayland_status=0
wait "$wayland_job" || wayland_status=$?
cat "$wayland_log"
rm -f "$wayland_log"
[ "$fuzz_status" = 0 ] && [ "$wayland_status" = 0 ]
