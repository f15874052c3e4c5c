#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package the Debian way, from a copy of the source tree
# (the working tree as it is, without build folders), and checks it with
# lintian:
#
#   bash packaging/build-deb.sh OUTPUT_FOLDER
#
# dpkg-buildpackage -us -uc -b runs in OUTPUT_FOLDER/jotnet2-VERSION and
# leaves the package and its build records in OUTPUT_FOLDER, lintian's
# report in OUTPUT_FOLDER/lintian.txt. Exit status 0 when the package was
# built and lintian found no error, 1 otherwise, 77 (skipped) when the
# packaging tools are not installed. DEB_BUILD_OPTIONS passes through
# (parallel= the processors it may run on, unless it says otherwise).
set -uo pipefail
output=${1:?usage: build-deb.sh OUTPUT_FOLDER}
source=$(cd "$(dirname "$0")/.." && pwd)
skip=77

for tool in dpkg-buildpackage dh lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package build skipped: $tool is not installed (scripts/install-deps.sh test installs it)"
    exit $skip
  fi
done

version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
mkdir -p "$output"
output=$(cd "$output" && pwd)
tree="$output/jotnet2-$version"
rm -rf "$tree" "$output"/jotnet2_* "$output"/jotnet2-dbgsym_*
mkdir -p "$tree"
tar -C "$source" --exclude='./build*' --exclude='./.git' --exclude='./obj-*' -cf - . |
  tar -C "$tree" -xf -

case ${DEB_BUILD_OPTIONS:-} in
  *parallel=*) ;;
  *) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)" ;;
esac
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b) >"$output/build.log" 2>&1; then
  tail -n 60 "$output/build.log"
  echo "dpkg-buildpackage failed; its output is in $output/build.log"
  exit 1
fi
rm -rf "$tree"
changes=$(ls "$output"/jotnet2_*.changes)
lintian --info "$changes" >"$output/lintian.txt" 2>&1
status=$?
cat "$output/lintian.txt"
if [ $status -ne 0 ] || grep -q '^E: ' "$output/lintian.txt"; then
  echo "lintian found errors in $(ls "$output"/jotnet2_*.deb)"
  exit 1
fi
echo "built $(ls "$output"/jotnet2_*.deb); lintian found no error"
