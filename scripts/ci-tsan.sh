#!/usr/bin/env bash
# The two modes that run two threads, the watcher (poll loop and input reader) and the
# pointer overlay (panel loop and line reader), built with ThreadSanitizer and run through
# their end-to-end tests; and the capture's threads (the worker pool, the PNG compressed as
# the picture's rows arrive) through their unit tests. Only the tool, the two test programs
# holding those tests (thread_e2e_tests, thread_unit_tests) and the small fixtures the
# end-to-end tests start are built.
# Any report, from the tests or from a tool they start, fails the step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build-tsan"}
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"

step "build (ThreadSanitizer)" \
  bash "$root/scripts/build.sh" "$dir" -DQUILLAVEN_SANITIZE=thread -- thread_e2e_tests thread_unit_tests

reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
run_thread_tests() {
  local status=0
  TSAN_OPTIONS="log_path=$reports/tsan second_deadlock_stack=1" \
    "$dir/tests/thread_e2e_tests" --gtest_filter='Watcher.*:PointerOverlay.*' || status=$?
  TSAN_OPTIONS="log_path=$reports/tsan second_deadlock_stack=1" \
    "$dir/tests/thread_unit_tests" --gtest_filter='PngAsRowsArrive.*:WorkerPool.*:ParallelParts.*:ZlibInStrips.*' || status=$?
  if compgen -G "$reports/tsan*" >/dev/null; then
    cat "$reports"/tsan*
    echo "ThreadSanitizer reported the races above" >&2
    return 1
  fi
  return "$status"
}
step "tests (ThreadSanitizer)" run_thread_tests
