#!/usr/bin/env bash
# Whole-process captures on X11 of the cases users meet: a window exactly at the 1456 edge,
# a doubled display's window of 2912 × 1638 halved, and windows maximised on a 1920 × 1080
# and a 2560 × 1440 screen, each showing a terminal full of text (xterm), an interface and
# a photograph-like picture (ImageMagick's display showing bench/capture_pictures.sh's
# pictures), captured at maxEdge 1456 in a private Xvfb of that screen's size with
# openbox. Side by side, in turns, with scrot saving the same rectangle and ImageMagick's
# import reading the window, scaling it by area (a box filter) to the tool's size and
# writing a PNG. Prints the median wall time, CPU time (every thread) and minor faults of
# each, the tool's PNG against libpng's defaults for the same pixels (goal: at most 1.4
# times), and the load average before and after each case:
#   bash bench/x11_capture_cases.sh [runs]      # default 21
# Goal for the maximised terminal on 1920 × 1080: at most 30 ms, and at least three times
# faster than scrot. A before and after, in the same turns, against another build (e.g. of
# another checkout):
#   COMPARE_BUILD_DIR=/path/to/other/build-bench-x11 bash bench/x11_capture_cases.sh
# Builds the tool and png_against_defaults in BUILD_DIR (default build-bench-x11;
# bench/bench_build.sh). The sessions, pictures and outputs are in a temporary directory,
# removed on exit. Not part of CI: timings depend on the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_build.sh
source "$root/bench/bench_build.sh"
# shellcheck source=scripts/x11-session.sh
source "$root/scripts/x11-session.sh"
# shellcheck source=bench/measure_commands.sh
source "$root/bench/measure_commands.sh"
# shellcheck source=bench/capture_pictures.sh
source "$root/bench/capture_pictures.sh"
runs=${1:-21}
bench_build x11 quillaven-helper png_against_defaults
bench_compare_build
dir=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$dir"; }
trap cleanup EXIT

# The window of `class`, once it shows: sets `window`, X, Y, WIDTH and HEIGHT.
find_window() {
  window=$(xdotool search --sync --onlyvisible --class "$1" | head -1)
  client_geometry "$window"
}

# Measures the tool, scrot and import in turns on the window of `class` on a screen of
# `screen`, labelled `label`.
side_by_side() {
  local label=$1 class=$2 screen=$3
  find_window "$class"
  # The app's name as the request gives it: the window's whole class (display's carries
  # its package's version).
  local app_class
  app_class=$(xprop -id "$window" WM_CLASS | sed 's/.*", "\(.*\)"$/\1/')
  local request="{\"display\":{\"x\":0,\"y\":0,\"width\":${screen%x*},\"height\":${screen#*x}},\"bundleId\":\"$app_class\",\"maxEdge\":1456}"
  first_capture "$request" "$WIDTH" "$HEIGHT"
  echo "$label: ${WIDTH}x${HEIGHT} at ${X},${Y} to $size, load average $(load_average) before"
  local helpers=("$helper")
  [ -n "$compare_helper" ] && helpers+=("$compare_helper")
  local scrot=${#helpers[@]} import=$((${#helpers[@]} + 1))
  INPUT=$request measure "${helpers[@]/%/ --computer-capture}" "scrot -o -a $X,$Y,$WIDTH,$HEIGHT $dir/scrot.png" \
    "import -window $window ${scale[*]} png:$dir/import.png"
  report "quillaven-helper --computer-capture" "$dir/measured.0"
  [ -n "$compare_helper" ] && report "the other build ($compare_helper)" "$dir/measured.1"
  report "scrot -a (same rectangle, full size)" "$dir/measured.$scrot"
  report "import -window ${scale[*]:-(no scaling)}" "$dir/measured.$import"
  echo "  $png_sizes; scrot's $(stat -c %s "$dir/scrot.png")," \
    "import's $(stat -c %s "$dir/import.png"); the tool $(ratio "$dir/measured.0" "$dir/measured.$scrot") times faster" \
    "than scrot, $(ratio "$dir/measured.0" "$dir/measured.$import") than import; load average $(load_average) after"
}

# A terminal full of text: an xterm of `width` × `height` (or maximised), its frame at
# `place`, `place`, which fills itself with paragraphs as wide as its columns once it has
# its size. Without an inner border its size is whole character cells of 8 × 17 pixels:
# 1456 wide and 2912 × 1632 exactly.
terminal() {
  local width=$1 height=$2 place=$3 maximised=()
  [ "$width" = max ] && maximised=(-maximized)
  xterm -class Bigterm -fa "DejaVu Sans Mono" -fs 10 -b 0 "${maximised[@]}" -e sh -c \
    "read -r _; fmt -w \$((\$(tput cols) - 1)) $terminal_text | tail -n \$((\$(tput lines) - 1)); exec sleep 600" &
  app=$!
  find_window Bigterm
  [ "$width" = max ] || xdotool windowsize --sync "$window" "$width" "$height" windowmove --sync "$window" "$place" "$place"
  # The keystroke that lets it print, sent when its size is final.
  xdotool windowactivate --sync "$window" key Return
  sleep 0.5
  client_geometry "$window"
}

# A picture of `kind` in ImageMagick's display, of `width` × `height`, its frame at
# `place`, `place`.
picture() {
  local kind=$1 width=$2 height=$3 place=$4 file=$dir/$1-$2x$3.png
  [ -f "$file" ] || make_picture "$kind" "$width" "$height" "$file"
  display -geometry "+$place+$place" "$file" &
  app=$!
  find_window Display
  xdotool windowactivate --sync "$window"
  sleep 0.5
}

close_app() {
  kill "$app"
  wait "$app" 2>/dev/null || true
}

for entry in "${capture_cases[@]}"; do
  read -r name width height screen <<< "$entry"
  session_pids=${#pids[@]}
  mkdir -p "$dir/$name"
  start_x_session "$dir/$name" "$screen"
  place=40
  [ "$width" = max ] && place=0
  terminal "$width" "$height" "$place"
  # The pictures take the terminal's size and place: a maximised window's room is what the
  # window manager leaves, in whole character cells.
  width=$WIDTH height=$HEIGHT
  side_by_side "$name terminal" Bigterm "$screen"
  close_app
  for kind in interface photo; do
    picture "$kind" "$width" "$height" "$place"
    side_by_side "$name $kind" Display "$screen"
    close_app
  done
  for pid in "${pids[@]:session_pids}"; do kill "$pid" 2>/dev/null || true; done
  pids=("${pids[@]:0:session_pids}")
  sleep 0.5
done
