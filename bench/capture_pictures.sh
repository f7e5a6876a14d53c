# Sourced by the capture benchmarks of the cases users meet (not run): the window sizes and
# the pictures shown in them, drawn by ImageMagick. Expects `root`.

# ImageMagick's convert from its Debian package, whatever else PATH finds first.
magick=/usr/bin/convert

# The window sizes, each "name width height screen": exactly at the 1456 edge (no scaling),
# a doubled display's window halved, and windows maximised on a 1920 × 1080 and a
# 2560 × 1440 screen, reduced by 1.32 and 1.76. A width of "max" is the screen's
# maximised window, whatever room the window manager's frame leaves.
capture_cases=(
  "edge 1456 819 1920x1080"
  "halved 2912 1638 3000x1720"
  "max1920 max max 1920x1080"
  "max2560 max max 2560x1440"
)

# The text a terminal shows, in paragraphs as wide as its columns.
terminal_text=/usr/share/common-licenses/GPL-3

# make_picture KIND WIDTH HEIGHT FILE: a picture of WIDTH × HEIGHT as PNG:
#   interface  flat areas: a title bar, a sidebar, a list with alternate rows, labels;
#   terminal   light monospace text on a dark ground, every line full;
#   photo      smooth colour fields with fine grain, as a photograph has.
make_picture() {
  local kind=$1 width=$2 height=$3 file=$4
  local sans=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf mono=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
  case $kind in
    interface)
      local side=$((width / 5)) draw=() y
      for ((y = 80; y < height - 24; y += 28)); do
        draw+=(-fill "$([ $((y / 28 % 2)) = 0 ] && echo '#ffffff' || echo '#f3f5f9')"
          -draw "rectangle $((side + 16)),$y $((width - 16)),$((y + 27))"
          -fill '#2b2b30' -annotate "+$((side + 28))+$((y + 19))" "Item $((y / 28)): quarterly report, draft $((y / 28 % 7 + 1))"
          -fill '#5b5b66' -annotate "+12+$((y + 19))" "Folder $((y / 28))")
      done
      "$magick" -size "${width}x${height}" xc:'#ececf0' -font "$sans" -pointsize 13 \
        -fill '#dcdce3' -draw "rectangle 0,0 $width,52" -fill '#e4e4ea' -draw "rectangle 0,53 $side,$height" \
        -fill '#3478f6' -draw "roundrectangle $((width - 140)),12 $((width - 16)),40 6,6" \
        -fill '#ffffff' -annotate "+$((width - 118))+31" "Share" -fill '#2b2b30' -annotate +16+31 "Documents" \
        "${draw[@]}" -depth 8 "PNG24:$file"
      ;;
    terminal)
      local text
      # awk reads all of fmt's output: head would end the pipe early, and fail it.
      text=$(fmt -w $((width / 8 - 1)) "$terminal_text" | awk -v rows=$((height / 15)) 'NR <= rows')
      "$magick" -size "${width}x${height}" xc:'#101014' -font "$mono" -pointsize 13 -fill '#d8d8d0' \
        -annotate +4+13 "$text" -depth 8 "PNG24:$file"
      ;;
    photo)
      "$magick" -seed 7 -size "${width}x${height}" plasma:'#5a7fa8-#e2c08a' -blur 0x4 -attenuate 0.5 \
        +noise Gaussian -depth 8 "PNG24:$file"
      ;;
  esac
}

# first_capture REQUEST WIDTH HEIGHT: the tool's capture for REQUEST once, its PNG kept in
# "$dir/capture.png". Sets `size` (the PNG's width x height), `png_sizes` (its bytes
# against libpng's defaults for the same pixels, for the report) and `scale`
# (ImageMagick's options that scale a WIDTH × HEIGHT picture to that size by area, none
# when it is that size).
first_capture() {
  echo "$1" | "$helper" --computer-capture | python3 -c \
    'import base64, json, sys; sys.stdout.buffer.write(base64.b64decode(json.load(sys.stdin)["imageBase64"]))' \
    > "$dir/capture.png"
  local bytes defaults ratio
  read -r size bytes defaults ratio <<< "$("$build/bench/png_against_defaults" "$dir/capture.png")"
  png_sizes="PNG $bytes bytes, libpng's defaults $defaults: $ratio times"
  scale=()
  [ "$size" = "${2}x${3}" ] || scale=(-filter Box -resize "$size!")
}
