#!/usr/bin/env bash
# Configures and builds one variant: scripts/build.sh <build dir> [cmake options…] [-- targets…]
# Without targets, everything the configuration has is built.
# A new build directory gets the Ninja generator when ninja is installed (it starts work
# sooner and keeps both cores busy); a directory configured before keeps the generator it
# was made with, since CMake cannot change the generator of an existing cache.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  options+=("$1")
  shift
done
[ $# -gt 0 ] && shift  # the --
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done

# The compiler cache (ccache, when installed) lets one build reuse what another compiled
# the same: the plain and X11 builds share the code above the backend and its unit tests,
# the plain and sanitized builds the end-to-end test programs. The directory a build runs
# in is left out of the cache's key, since the builds differ in it and nothing else.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_NOHASHDIR=1
fi

generator=()
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S "$root" -B "$dir" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLAVEN_WERROR=ON "${options[@]}" >/dev/null
cmake --build "$dir" -j2 "${targets[@]}"
