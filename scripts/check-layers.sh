#!/usr/bin/env bash
# Checks that every #include of the project's own headers points down the layers
# (docs/architecture.md): base → imaging → platform → backends | modes → app. Prints each
# include that points the wrong way and fails if there is any. Tests beside the code
# (*_test.cpp) may also use tests/support/, and a backend's tests may feed it what a mode
# would (the overlay's glyph, the keyboard's layout keys). Only tests named *_sim_test.cpp
# may use the simulated desktop, so that the X11 build knows which tests it cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."

modes="launcher watcher status capture point pointer overlay keyboard selftest"
x11="platform/x11 platform/x11/bus"
wayland="platform/wayland platform/wayland/linked"

# The folders a file in folder $1 may include from, besides its own.
allowed() {
  case $1 in
    base) echo "base" ;;
    imaging) echo "base imaging" ;;
    platform) echo "base imaging platform" ;;
    platform/sim) echo "base imaging platform platform/sim" ;;
    # How an executable loads a backend kept in a module: the seam only.
    platform/module) echo "base imaging platform" ;;
    platform/x11*) echo "base imaging platform $x11" ;;
    platform/wayland*) echo "base imaging platform $wayland" ;;
    # The self-test checks the logic of three modes without running them.
    selftest) echo "base imaging platform selftest watcher capture pointer" ;;
    app) echo "base imaging platform app $modes" ;;
    *) echo "base imaging platform $1" ;;
  esac
}

status=0
for folder in base imaging platform platform/sim platform/module $x11 $wayland $modes app; do
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -e "$file" ] || continue
    extra=""
    [[ $file == *_test.cpp ]] && extra="tests/support"
    [[ $file == *_sim_test.cpp ]] && extra="tests/support platform/sim"
    [[ $file == platform/*_test.cpp ]] && extra="tests/support $modes"
    while IFS= read -r included; do
      target=${included%/*}
      ok=no
      for permitted in $(allowed "$folder") $extra; do
        [ "$target" = "$permitted" ] && ok=yes
      done
      if [ $ok = no ]; then
        echo "$file includes $included: $folder may not depend on $target" >&2
        status=1
      fi
    done < <(sed -n 's|^#include "\([a-z0-9_/]*\)/\([a-z0-9_.]*\)".*|\1/\2|p' "$file")
  done
done
[ $status = 0 ] && echo "layers: every include points down"
exit $status
