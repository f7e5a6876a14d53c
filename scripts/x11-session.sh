# Sourced by the X11 demonstration and benchmarks: start_x_session DIR SIZE starts a private
# Xvfb (a free display number, chosen by the server) with openbox, exports DISPLAY, and adds
# both processes to the caller's `pids` array so that its exit trap can stop them;
# client_geometry (below) reads where a window is.
start_x_session() {
  local dir=$1 size=$2
  Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp -noreset > "$dir/display" 2>/dev/null &
  pids+=($!)
  until [ -s "$dir/display" ]; do sleep 0.05; done
  export DISPLAY=":$(head -1 "$dir/display")"
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  sleep 1  # openbox manages windows once it has read its configuration
}

# client_geometry WINDOW sets X, Y (on the screen), WIDTH and HEIGHT of the window's own
# area, without the window manager's frame. (xdotool's getwindowgeometry counts the frame's
# offset twice for a reparented window.)
client_geometry() {
  eval "$(xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ { print "X=" $2 } /Absolute upper-left Y/ { print "Y=" $2 }
    /^ *Width/ { print "WIDTH=" $2 } /^ *Height/ { print "HEIGHT=" $2 }' | tr -d ' ')"
}
