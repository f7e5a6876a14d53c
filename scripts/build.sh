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

generator=()
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S "$root" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLAVEN_WERROR=ON \
  "${options[@]}" >/dev/null
cmake --build "$dir" -j2 "${targets[@]}"
