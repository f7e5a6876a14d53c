#!/usr/bin/env bash
# Installs what is missing, checks that includes point down the layers, builds, and runs
# every test: first a plain build, then the
# whole suite again built with AddressSanitizer and UndefinedBehaviorSanitizer, then the
# X11 flavour (scripts/ci-x11.sh), ThreadSanitizer (scripts/ci-tsan.sh) and the fuzzers
# (scripts/ci-fuzz.sh). One step at a time: many tests wait on timed input, and a compile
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
  awk -F'\t' '{ printf "%6d  %s\n", $1, $2; total += $1 } END { printf "%6d  total\n", total }' "$QH_STEP_LOG"
  rm -f "$QH_STEP_LOG"
}
trap summary EXIT

step "set-up" bash scripts/setup-debian.sh test
step "layers" bash scripts/check-layers.sh

step "build" bash scripts/build.sh build
step "tests" bash -c 'cd build && ctest --output-on-failure --timeout 300'

step "build with AddressSanitizer and UndefinedBehaviorSanitizer" \
  bash scripts/build.sh build-asan -DQUILLAVEN_SANITIZE=address,undefined
step "tests with AddressSanitizer and UndefinedBehaviorSanitizer" bash -c 'cd build-asan &&
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --timeout 600'

bash scripts/ci-x11.sh
bash scripts/ci-tsan.sh
bash scripts/ci-fuzz.sh
