#!/usr/bin/env bash
# Makes the Debian package of a build (cpack), installs it with apt (which brings what it
# depends on), runs the installed tool, installs the same build under a prefix that is then
# moved and runs that too, and removes the package, checking that none of its files stays
# behind. As root: scripts/ci-package.sh <build dir> [sim|x11]
# The X11 flavour's runs need an X server: DISPLAY must name one.
set -euo pipefail
dir=$(cd "$1" && pwd)
flavour=${2:-sim}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "package: $*" >&2; exit 1; }

# The tool at $1 must pass its self-test and answer its flavour's request.
check_tool() {
  local helper=$1 status
  "$helper" --selftest > "$work/selftest.jsonl" && status=0 || status=$?
  [ "$status" -eq 0 ] || fail "$helper --selftest exited with $status"
  if [ "$flavour" = x11 ]; then
    "$helper" --computer-status < /dev/null > "$work/answer.json"
    # The screen request runs in the backend image, which loads the X11 module.
    "$helper" --computer-request-screen < /dev/null >> "$work/answer.json"
  else
    echo '{"display":{"x":0,"y":0,"width":1512,"height":982},"bundleId":"com.example.notes","maxEdge":400}' |
      env -u QUILLAVEN_SIM_DESKTOP "$helper" --computer-capture > "$work/answer.json"
    echo '{"type":"key","targetBundleId":"com.example.notes","key":"s","using":["command down"]}' |
      env -u QUILLAVEN_SIM_DESKTOP "$helper" --computer-input >> "$work/answer.json"
  fi
  # The overlay and the keyboard run in the full image, which the tool finds from its own
  # location; an overlay whose input ends at once ends with 0.
  "$helper" --computer-pointer-overlay < /dev/null && status=0 || status=$?
  [ "$status" -eq 0 ] || fail "$helper --computer-pointer-overlay exited with $status"
  [ "$(grep -c '"ok":true' "$work/answer.json")" -eq "$(wc -l < "$work/answer.json")" ] ||
    fail "$helper did not answer: $(head -c 300 "$work/answer.json")"
}

(cd "$dir" && cpack -G DEB > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$dir"/quillaven-helper*.deb)
name=$(dpkg-deb -f "$deb" Package)
echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"

export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=300 install -y -qq "$deb" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt could not install $deb"; }
dpkg -L "$name" > "$work/files"
[ -f /usr/share/man/man1/quillaven-helper.1.gz ] || fail "no man page installed"
[ -f /usr/share/doc/quillaven-helper/README.md ] || fail "no documentation installed"
check_tool /usr/bin/quillaven-helper
echo "installed and answered: /usr/bin/quillaven-helper"

# Installed elsewhere and moved: the tool still finds its modules from its own location.
cmake --install "$dir" --prefix "$work/first" > /dev/null
mv "$work/first" "$work/moved"
check_tool "$work/moved/bin/quillaven-helper"
echo "installed under a prefix, moved, and answered: $work/moved/bin/quillaven-helper"

dpkg -r "$name" > /dev/null
while IFS= read -r path; do
  [ -d "$path" ] && continue  # directories such as /usr/bin stay
  [ -e "$path" ] && fail "$path stayed after dpkg -r"
done < "$work/files"
for own in /usr/lib/quillaven-helper /usr/share/doc/quillaven-helper; do
  [ -e "$own" ] && fail "$own stayed after dpkg -r"
done
echo "removed: $name, no file left behind"
