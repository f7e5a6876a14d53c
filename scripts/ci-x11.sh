#!/usr/bin/env bash
# Builds the X11 flavour in its own directory and runs its tests: the unit tests and the
# end-to-end tests, which start their own Xvfb and openbox with real programs. One at a time:
# the tests of the watcher wait on real input, and two X sessions at once slow each other.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=steps.sh
source scripts/steps.sh

step "build (X11)" bash scripts/build.sh build-x11 -DQUILLAVEN_PLATFORM=x11
step "tests (X11)" bash -c 'cd build-x11 && ctest --output-on-failure --timeout 300'
