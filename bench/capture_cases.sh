#!/usr/bin/env bash
# Whole-process captures on the simulated desktop of the cases users meet: a window exactly
# at the 1456 edge, a doubled display's window halved, and windows maximised on a
# 1920 × 1080 and a 2560 × 1440 screen, each showing an interface, a terminal full of text
# and a photograph-like picture (bench/capture_pictures.sh), captured at maxEdge 1456.
# Side by side, in turns, with ImageMagick's convert scaling the same source picture by
# area (a box filter) and writing a PNG. Prints the median wall time, CPU time (every
# thread) and minor faults of each, the tool's PNG against libpng's defaults for the same
# pixels (goal: at most 1.4 times), and the load average before and after each case:
#   bash bench/capture_cases.sh [runs]          # default 21
# The simulated window shows its picture from a PNG file, which the tool decodes (as
# convert does) before it scales: that decoding is part of both figures here, where a
# real desktop hands over raw pixels (bench/x11_capture_cases.sh).
# Builds the tool and png_against_defaults in BUILD_DIR (default build-bench;
# bench/bench_build.sh). Pictures and outputs are in a temporary directory, removed on
# exit. Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=bench/measure_commands.sh
source "$root/bench/measure_commands.sh"
# shellcheck source=bench/capture_pictures.sh
source "$root/bench/capture_pictures.sh"
runs=${1:-21}
bench_build sim quillaven-helper png_against_defaults
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# measure_case NAME KIND WIDTH HEIGHT: one window of WIDTH × HEIGHT showing KIND.
measure_case() {
  local name=$1 kind=$2 width=$3 height=$4 picture=$dir/$2-$3x$4.png
  [ -f "$picture" ] || make_picture "$kind" "$width" "$height" "$picture"
  cat > "$dir/desktop.json" <<JSON
{"apps":[{"pid":501,"bundleId":"com.example.viewer"}],"frontmost":501,
 "windows":[{"id":42,"pid":501,"bounds":{"x":0,"y":0,"width":$width,"height":$height},"content":{"png":"$picture"}}]}
JSON
  export QUILLAVEN_SIM_DESKTOP=$dir/desktop.json
  local request='{"display":{"x":0,"y":0,"width":4000,"height":3000},"bundleId":"com.example.viewer","maxEdge":1456}'
  first_capture "$request" "$width" "$height"
  echo "$name $kind: ${width}x${height} to $size, load average $(load_average) before"
  INPUT=$request measure "$helper --computer-capture" "$magick $picture ${scale[*]} png:$dir/convert.png"
  report "quillaven-helper --computer-capture" "$dir/measured.0"
  report "convert ${scale[*]:-(no scaling)} to PNG" "$dir/measured.1"
  echo "  $png_sizes; convert's PNG $(stat -c %s "$dir/convert.png") bytes;" \
    "the tool $(ratio "$dir/measured.0" "$dir/measured.1") times faster; load average $(load_average) after"
}

for entry in "${capture_cases[@]}"; do
  read -r name width height screen <<< "$entry"
  # The simulated desktop has no window frame: a maximised window fills its screen.
  [ "$width" = max ] && { width=${screen%x*}; height=${screen#*x}; }
  for kind in interface terminal photo; do measure_case "$name" "$kind" "$width" "$height"; done
done
