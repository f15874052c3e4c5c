#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs:
#
#   install-deps.sh run    what building and running the program need (the
#                          C++ compiler, CMake with Ninja, Qt and the sound
#                          library; not the rest of build-essential)
#   install-deps.sh test   that, and what the tests need besides: GoogleTest
#                          and Google Benchmark, clang for the sanitizer and
#                          fuzz builds, the desktop check's X server, window
#                          manager and screenshot tools, what the user tests
#                          drive the desktop with and make their two hosts
#                          with (xdotool, iproute2), the Avahi daemon and
#                          its tools that the discovery tests start in those
#                          hosts, the desktop parts they
#                          run the program beside (weston with Qt's Wayland
#                          client, trayer, dunst), what the screen-reader
#                          test reads the windows through (the AT-SPI bus
#                          and Python's bindings to it), the screen reader the
#                          listening test hears them with (Orca, and
#                          speech-dispatcher with its audio plugins for the
#                          dummy module's silent output), the icon renderer the
#                          icon check compares with, and what the install
#                          check validates the desktop entry and metadata
#                          with and builds and checks the Debian package with
#                          (dpkg-buildpackage asks for build-essential),
#                          runs the package's own test with (autopkgtest) and
#                          checks every file's licence with (reuse).
#
# Does nothing when they are all present. Runs apt-get as root, or through
# sudo for another user.
set -euo pipefail

set_name=${1:-test}
run_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6
  libgl-dev libxkbcommon-dev
  fonts-dejavu-core fontconfig
  libpulse-dev
)
test_packages=(
  build-essential git qt6-qpa-plugins
  dbus-daemon dbus-session-bus-common avahi-daemon avahi-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb openbox x11-utils xdotool imagemagick iproute2
  at-spi2-core python3-gi gir1.2-atspi-2.0
  orca speech-dispatcher speech-dispatcher-audio-plugins
  weston qt6-wayland trayer dunst
  librsvg2-bin desktop-file-utils appstream man-db
  dpkg-dev debhelper fakeroot lintian file
  reuse autopkgtest
)
case $set_name in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: install-deps.sh run|test" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
