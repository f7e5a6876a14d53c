#!/usr/bin/env bash
# Builds the Wayland flavour in its own directory and runs its end-to-end tests in a
# headless sway session of their own (scripts/sway-session.sh): only the executable, its
# module, the test program and the small programs the tests start are built. The
# backend's unit tests are built and run by a plain build and ctest
# (bash scripts/build.sh build-wayland -DQUILLAVEN_PLATFORM=wayland && cd build-wayland && ctest).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=steps.sh
source scripts/steps.sh

step "set-up (Wayland)" bash scripts/setup-debian.sh wayland
step "build (Wayland)" \
  bash scripts/build.sh build-wayland -DQUILLAVEN_PLATFORM=wayland -- quillaven-helper wayland_e2e_tests
step "tests (Wayland)" bash scripts/sway-session.sh build-wayland/tests/wayland_e2e_tests
