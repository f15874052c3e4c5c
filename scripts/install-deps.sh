#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running the
# program need: the desktop check's X server, window manager and screenshot
# tools included, what the user tests drive the desktop with and make their
# two hosts with (xdotool, iproute2), the desktop parts they run the
# program beside (a Wayland compositor and Qt's client for it, a tray and a
# notification server: weston, qt6-wayland, trayer, dunst), what the
# screen-reader test reads the windows through (the AT-SPI bus and Python's
# bindings to it), the renderer of the installed icons, and what the install
# check uses to validate the desktop entry and build the Debian package. Does
# nothing when they are all present. Runs apt-get as root, or through sudo
# for another user.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins
  libgl-dev libxkbcommon-dev
  fonts-dejavu-core fontconfig
  libpulse-dev
  dbus-daemon dbus-session-bus-common
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb openbox x11-utils xdotool imagemagick iproute2
  at-spi2-core python3-gi gir1.2-atspi-2.0
  librsvg2-bin desktop-file-utils dpkg-dev file
  weston qt6-wayland trayer dunst
)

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
