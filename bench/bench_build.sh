# Sourced by every benchmark script (not run): the one way they name the build they measure.
#   BUILD_DIR          the build measured; default build-bench (simulated desktop) or
#                      build-bench-x11 (X11) in the repository's root. A relative path is taken
#                      from the current directory. It must be a build of this checkout: the
#                      script configures and builds it from here.
#   COMPARE_BUILD_DIR  (only the scripts that compare two builds) another build, e.g. of
#                      another checkout, whose quillaven-helper runs beside BUILD_DIR's; used
#                      as it is, never built.
# Expects `root` set (the repository).

# bench_build FLAVOUR TARGET…: configures BUILD_DIR with the benchmarks and FLAVOUR's backend
# (sim or x11) through scripts/build.sh and builds TARGET… there (nothing when they are up to
# date); the build's output is shown only when it fails. Sets `build` (absolute) and `helper`
# (its quillaven-helper).
bench_build() {
  local flavour=$1 default=$root/build-bench log
  shift
  [ "$flavour" = sim ] || default=$root/build-bench-$flavour
  build=$(realpath -m "${BUILD_DIR:-$default}")
  helper=$build/quillaven-helper
  log=$(mktemp)
  if ! bash "$root/scripts/build.sh" "$build" -DQUILLAVEN_PLATFORM="$flavour" -DQUILLAVEN_BENCHMARKS=ON \
    -- "$@" > "$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "bench: building $* in $build failed" >&2
    exit 1
  fi
  rm -f "$log"
}

# bench_compare_build: sets `compare_helper` to COMPARE_BUILD_DIR's quillaven-helper, or to
# nothing when COMPARE_BUILD_DIR is unset; fails when that directory holds no tool.
bench_compare_build() {
  compare_helper=
  [ -n "${COMPARE_BUILD_DIR:-}" ] || return 0
  compare_helper=$(realpath -m "$COMPARE_BUILD_DIR")/quillaven-helper
  if [ ! -x "$compare_helper" ]; then
    echo "bench: COMPARE_BUILD_DIR holds no quillaven-helper ($compare_helper)" >&2
    exit 1
  fi
}
