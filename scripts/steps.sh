# Sourced by the test scripts: `step NAME COMMAND…` prints "== NAME", runs the command and
# notes how many seconds it took, in $QH_STEP_LOG when that names a file (scripts/test.sh
# prints them all at the end) and on standard output otherwise.
step() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@"
  local took=$((SECONDS - start))
  if [ -n "${QH_STEP_LOG:-}" ]; then
    printf '%s\t%s\n' "$took" "$name" >> "$QH_STEP_LOG"
  else
    echo "== $name: ${took}s"
  fi
}
