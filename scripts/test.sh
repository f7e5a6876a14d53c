#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first a plain build, then the
# whole suite again built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup-debian.sh

echo "== build"
bash scripts/build.sh build
echo "== tests"
(cd build && ctest --output-on-failure --timeout 300)

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh build-asan -DQUILLAVEN_SANITIZE=address,undefined
echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure --timeout 600)
bash scripts/ci-x11.sh
bash scripts/ci-tsan.sh
bash scripts/ci-fuzz.sh
