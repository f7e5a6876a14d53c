#!/usr/bin/env bash
# Builds the Wayland flavour in its own directory, runs the backend's unit tests, and its
# end-to-end tests in a headless sway session of their own (scripts/sway-session.sh): only
# the executable, its module, the test programs and the small programs the tests start
# are built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=steps.sh
source scripts/steps.sh

step "set-up (Wayland)" bash scripts/setup-debian.sh wayland
step "build (Wayland)" \
  bash scripts/build.sh build-wayland -DQUILLAVEN_PLATFORM=wayland -- quillaven-helper wayland_e2e_tests unit_tests
step "tests (Wayland)" bash -c 'build-wayland/tests/unit_tests --gtest_brief=1 &&
  bash scripts/sway-session.sh build-wayland/tests/wayland_e2e_tests'

