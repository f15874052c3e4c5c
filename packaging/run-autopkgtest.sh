#!/usr/bin/env bash
# Runs the package's own test (debian/tests) the way a distribution does,
# with autopkgtest and its null runner, on the package that
# packaging/build-deb.sh left in PACKAGE_FOLDER:
#
#   bash packaging/run-autopkgtest.sh PACKAGE_FOLDER
#
# The null runner installs the package on this machine, so the run needs
# root, and the package is purged again at the end. It runs in a network of
# its own with nothing but a loopback: the package's dependencies must be
# installed already, and nothing is fetched from anywhere. Runs of several
# build folders take turns. Exit status 0 when the test passed, 1
# otherwise, 77 (skipped) when autopkgtest is not installed, the user is
# not root, no network namespace can be made, or a jotnet2 package is
# installed already (the run would replace it).
set -uo pipefail
packages=${1:?usage: run-autopkgtest.sh PACKAGE_FOLDER}
source=$(cd "$(dirname "$0")/.." && pwd)
skip=77

for tool in autopkgtest unshare flock; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "autopkgtest skipped: $tool is not installed (scripts/install-deps.sh test installs it)"
    exit $skip
  fi
done
if [ "$(id -u)" -ne 0 ]; then
  echo "autopkgtest skipped: its null runner installs the package, which needs root"
  exit $skip
fi
if ! unshare --net true 2>/dev/null; then
  echo "autopkgtest skipped: no network namespace can be made here"
  exit $skip
fi
deb=$(ls "$packages"/jotnet2_*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  echo "no package in $packages: the test debian_package builds it"
  exit 1
fi

exec 9>/run/lock/jotnet2-autopkgtest.lock
flock 9
if dpkg-query -W -f='${Status}' jotnet2 2>/dev/null | grep -q 'ok installed'; then
  echo "autopkgtest skipped: a jotnet2 package is installed on this machine, which the run would replace"
  exit $skip
fi
output="$packages/autopkgtest"
rm -rf "$output"
unshare --net -- autopkgtest --output-dir "$output" "$deb" "$source/" -- null \
  >"$packages/autopkgtest.log" 2>&1
status=$?
dpkg --purge jotnet2 >>"$packages/autopkgtest.log" 2>&1
cat "$output/summary" 2>/dev/null
if [ $status -ne 0 ]; then
  tail -n 40 "$packages/autopkgtest.log"
  echo "autopkgtest ended with status $status; its output is in $packages/autopkgtest.log"
  exit 1
fi
echo "the package's own test passed"
