#!/usr/bin/env bash
# Configures and builds one variant: scripts/build.sh <build dir> [extra cmake options…]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLAVEN_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j2
