#!/usr/bin/env bash
# Installs what quillaven-helper needs on Debian 12, as root:
# scripts/setup-debian.sh [demo|build|wayland|test|all]
#   demo  what building the simulated-desktop flavour and running scripts/demo.sh need;
#   build that, and what building and running the simulated desktop's tests need
#         (GoogleTest, the compiler cache);
#   wayland  build's packages, and what the Wayland flavour and its tests need (the
#         compositor, Xwayland and the programs they run): scripts/ci-wayland.sh;
#   test  build's and wayland's, and what every other test of scripts/test.sh needs: the
#         X11 flavour and the X server and programs its tests run, clang for the fuzzers;
#   all   (the default) that, and the benchmarks' tools.
# Only missing packages are installed, so running it again is quick.
set -euo pipefail
set_name=${1:-all}

demo_packages=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev
  libicu-dev libpng-dev libdeflate-dev libcairo2-dev libfontconfig-dev
  # The pointer glyph's label (overlay/label_font.h): DejaVu Sans Condensed Bold.
  fonts-dejavu-core fonts-dejavu-extra
  # The static archives the tool links (cmake/third_party.cmake), beyond those above.
  libpixman-1-dev libfreetype-dev libexpat1-dev libbrotli-dev libbz2-dev zlib1g-dev
  # The demonstration decodes the capture's PNG and lists the journal's key strokes.
  python3
)

build_packages=(
  libgtest-dev libgmock-dev googletest
  # The compiler cache: the test builds share much of their code (scripts/build.sh).
  ccache
)

test_packages=(
  # The X11 backend, and the X server, window manager and programs its tests run.
  libx11-dev libxi-dev libxcomposite-dev libxext-dev libxdamage-dev libxfixes-dev libxtst-dev libxss-dev
  # Batched X requests: Xlib's connection through xcb; a window's process by the X-Resource
  # extension when the window does not name it.
  libx11-xcb-dev libxcb1-dev libxcb-res0-dev
  # The extensions' wire protocol, for asking the server about them without their libraries.
  x11proto-dev
  xvfb openbox xdotool xterm zenity scrot x11-utils
  # xlogo, whose window names its class but not its process (as xev, from x11-utils, names
  # neither), for the tests of a window's process by the X-Resource extension.
  x11-apps
  # The X11 keyboard layout (libxkbcommon), and setxkbmap for its tests.
  libxkbcommon-dev libxkbcommon-x11-dev x11-xkb-utils
  # The X11 demonstration's click reads the capture's JSON.
  jq
  # Accessibility on X11 (AT-SPI), and the session and accessibility buses its tests start.
  libatspi2.0-dev at-spi2-core dbus
  # The GTK 3, GTK 4 and Qt 5 programs the accessibility tests run (in Python).
  python3-gi gir1.2-gtk-3.0 gir1.2-gtk-4.0 python3-pyqt5
  # The login session on X11 (libdbus, system bus), and the stand-in logind its tests start.
  libdbus-1-dev python3-dbusmock
  # The fuzzers (scripts/ci-fuzz.sh).
  clang libclang-rt-14-dev
  # The web view (WebKitGTK) whose page the accessibility tests type into.
  gir1.2-webkit2-4.1
)

wayland_packages=(
  # The Wayland backend: the client library, wayland-scanner (libwayland-bin) for the
  # protocols' code, and libxkbcommon.
  libwayland-dev libwayland-bin libxkbcommon-dev
  # The protocols the wlr ones refer to (xdg-shell, for layer-shell's popups).
  wayland-protocols
  # The headless compositor its tests start, with Xwayland, and the programs they run: foot
  # (a native client), xterm (an X client, from test_packages' list too), zenity (a GTK 3
  # entry the typing tests type into, from that list too), wayland-info for the protocols a
  # compositor offers.
  sway xwayland foot xterm zenity wayland-utils
  # grim, a screen-copy client of its own, shows the tests what the output shows, the
  # overlay included.
  grim
  # swaylock locks the screen for the watcher's test of a tap on the lock screen.
  swaylock
)

bench_packages=(
  # The benchmarks in bench/ (built by hand, never by the tests).
  libbenchmark-dev
  # Start-up benchmark (bench/startup.sh).
  hyperfine time
  # The capture benchmarks' side-by-side tool and their pictures (bench/run.sh,
  # bench/capture_cases.sh, bench/x11_capture_cases.sh): ImageMagick's convert, import and
  # display. (Their X server, xterm and scrot come with the test packages.)
  imagemagick
)

case $set_name in
  demo) packages=("${demo_packages[@]}") ;;
  build) packages=("${demo_packages[@]}" "${build_packages[@]}") ;;
  wayland) packages=("${demo_packages[@]}" "${build_packages[@]}" "${wayland_packages[@]}") ;;
  test) packages=("${demo_packages[@]}" "${build_packages[@]}" "${wayland_packages[@]}" "${test_packages[@]}") ;;
  all) packages=("${demo_packages[@]}" "${build_packages[@]}" "${wayland_packages[@]}" "${test_packages[@]}"
                 "${bench_packages[@]}") ;;
  *) echo "usage: $0 [demo|build|wayland|test|all]" >&2; exit 64 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=300 update -qq
  apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
