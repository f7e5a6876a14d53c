#!/usr/bin/env bash
# Runs a command inside a headless sway session of its own and ends the session with it:
#   scripts/sway-session.sh COMMAND [ARGUMENT…]
# sway (1.7 on Debian 12) shows one headless output of 1600×1000 at (0, 0), with Xwayland,
# rendered in software, without input devices, and the tool's seat "quillaven" beside the
# person's seat0. It refuses to run as root: run by root, it
# runs as uid 65534 (nobody, whose passwd entry Xwayland's access check needs), and so
# must every client of the session, which the end-to-end tests do for the programs they
# start (tests/wayland/). The command itself runs as the caller, with XDG_RUNTIME_DIR,
# WAYLAND_DISPLAY, SWAYSOCK and DISPLAY naming the session; the runtime directory, owned
# by the session's user, tells a client which user that is. The command's status is the
# script's.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENT…]" >&2; exit 64; }

as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
runtime=$(mktemp -d /tmp/quillaven-sway.XXXXXX)
chmod 0700 "$runtime"
[ ${#as_user[@]} -gt 0 ] && chown 65534:65534 "$runtime"
cat > "$runtime/config" <<'CONFIG'
output HEADLESS-1 resolution 1600x1000 position 0 0
default_border normal 2
focus_follows_mouse no
xwayland enable
# The tool's own seat, which takes no device but the tool's: sway 1.7 makes a seat that
# its config names only when the config is reloaded, so it is made by a command instead.
exec swaymsg seat quillaven fallback false
CONFIG
chmod 0644 "$runtime/config"
# X servers keep their sockets in this shared directory; made here, it is made for everyone.
[ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }

sway_pid=
display=
end_session() {
  if [ -n "$sway_pid" ]; then
    kill "$sway_pid" 2>/dev/null || true
    wait "$sway_pid" 2>/dev/null || true
  fi
  # Xwayland's socket and lock, when sway did not get to remove them: only those of this
  # session's display, and only once no process holds the lock.
  if [ -n "$display" ]; then
    local number=${display#:} holder
    holder=$(tr -dc 0-9 2>/dev/null < "/tmp/.X$number-lock" || true)
    if [ -z "$holder" ] || ! kill -0 "$holder" 2>/dev/null; then
      rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
    fi
  fi
  rm -rf "$runtime"
}
trap end_session EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u SWAYSOCK XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${as_user[@]}" sway -c "$runtime/config" > "$runtime/sway.log" 2>&1 &
sway_pid=$!

# Up when its IPC answers; about 3 s on a loaded machine.
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-1
for _ in $(seq 300); do
  SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*.sock" || true)
  if [ -n "$SWAYSOCK" ] && [ -S "$runtime/$WAYLAND_DISPLAY" ] && swaymsg -s "$SWAYSOCK" -t get_version >/dev/null 2>&1; then
    break
  fi
  kill -0 "$sway_pid" 2>/dev/null || { cat "$runtime/sway.log" >&2; echo "sway did not start" >&2; exit 1; }
  sleep 0.1
done
export SWAYSOCK
# Xwayland's display is the one sway gives the programs it starts.
swaymsg exec "printenv DISPLAY > $runtime/display" >/dev/null
for _ in $(seq 100); do
  [ -s "$runtime/display" ] && break
  sleep 0.05
done
display=$(cat "$runtime/display" 2>/dev/null || true)
[ -n "$display" ] || { echo "sway named no X display" >&2; exit 1; }
export DISPLAY=$display
for _ in $(seq 100); do
  swaymsg -t get_seats | grep -q '"name": "quillaven"' && break
  sleep 0.05
done

status=0
"$@" || status=$?
exit "$status"
