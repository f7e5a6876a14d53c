#!/usr/bin/env bash
# The two modes that run two threads, the watcher (poll loop and input reader) and the
# pointer overlay (panel loop and line reader), built with ThreadSanitizer and run through
# their end-to-end tests; and the capture's threads (the worker pool, the PNG compressed as
# the picture's rows arrive) through their unit tests. Only the tool, the two test programs
# and the small fixtures the end-to-end tests start are built.
# Any report, from the tests or from a tool they start, fails the step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build-tsan"}

cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLAVEN_WERROR=ON -DQUILLAVEN_SANITIZE=thread >/dev/null
cmake --build "$dir" -j2 --target e2e_tests unit_tests

reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
status=0
TSAN_OPTIONS="log_path=$reports/tsan second_deadlock_stack=1" \
  "$dir/tests/e2e_tests" --gtest_filter='Watcher.*:PointerOverlay.*' || status=$?
TSAN_OPTIONS="log_path=$reports/tsan second_deadlock_stack=1" \
  "$dir/tests/unit_tests" --gtest_filter='PngAsRowsArrive.*:WorkerPool.*:ParallelParts.*:ZlibInStrips.*' || status=$?
if compgen -G "$reports/tsan*" >/dev/null; then
  cat "$reports"/tsan*
  echo "ThreadSanitizer reported the races above" >&2
  exit 1
fi
exit "$status"
