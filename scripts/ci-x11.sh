#!/usr/bin/env bash
# Builds the X11 flavour in its own directory and runs its tests: the backend's unit tests
# and the end-to-end tests, which start their own Xvfb and openbox with real programs; then
# its Debian package, installed, run on a private X server and removed
# (scripts/ci-package.sh). One at a time: the tests of the watcher wait on real input, and
# two X sessions at once slow each other.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=steps.sh
source scripts/steps.sh

step "build (X11)" bash scripts/build.sh build-x11 -DQUILLAVEN_PLATFORM=x11
step "tests (X11)" bash -c 'cd build-x11 && ctest --output-on-failure --timeout 300'

# The package's tool answers on an X server of its own.
package_on_x() {
  local session pids=()
  session=$(mktemp -d)
  # shellcheck source=x11-session.sh
  source scripts/x11-session.sh
  start_x_session "$session" 1280x800
  local status=0
  bash scripts/ci-package.sh build-x11 x11 || status=$?
  kill "${pids[@]}" 2>/dev/null || true
  rm -rf "$session"
  return "$status"
}
step "package (X11)" package_on_x
