#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The desktop check: starts an X server (Xvfb, 1280x800) with the openbox
# window manager (its usual configuration, title layout "NLIMC") and runs
# the check program once per scale factor and once with a 12 point
# application font. The check presses the window manager's own buttons
# through xdotool. Each run leaves its screenshots and its report in a
# folder of its own under OUTPUT_FOLDER. Given RUN (scale-1, scale-1.25,
# scale-1.5, scale-2 or font-12pt), only that run, on an X server of its
# own, so that the runs can go side by side.
#
#   bash scripts/desktop-check.sh CHECK_PROGRAM OUTPUT_FOLDER [RUN]
#
# Exit status 0 when every run passed, 1 when one failed, 77 (skipped) when
# the tools are missing or no X server can be started.
set -uo pipefail

program=${1:?usage: desktop-check.sh CHECK_PROGRAM OUTPUT_FOLDER}
output=${2:?usage: desktop-check.sh CHECK_PROGRAM OUTPUT_FOLDER}
only=${3:-}
skip=77

for tool in xwininfo xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "desktop check skipped: $tool is not installed (scripts/install-deps.sh installs it)"
    exit $skip
  fi
done

# The runs below need an X server with openbox of their own.
if [ -z "${JOTNET_X_SESSION:-}" ]; then
  JOTNET_X_SESSION=1 exec bash "$(dirname "$0")/xvfb-session.sh" bash "$0" "$@"
fi

export QT_QPA_PLATFORM=xcb
# No system bus: the windows checked here announce nothing on the network.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/jotnet2-tests-have-no-system-bus
failed=0
ran=0
run() {
  local name=$1 scale=$2 points=${3:-}
  [ -z "$only" ] || [ "$only" = "$name" ] || return 0
  ran=1
  rm -rf "${output:?}/$name"
  echo "== $name"
  QT_SCALE_FACTOR=$scale "$program" "$output/$name" $points || failed=1
}
run scale-1 1
run scale-1.25 1.25
run scale-1.5 1.5
run scale-2 2
run font-12pt 1 12
if [ "$ran" -eq 0 ]; then
  echo "desktop check: no run named $only" >&2
  exit 2
fi
[ "$failed" -eq 0 ] && echo "desktop check passed; screenshots in $output"
exit "$failed"
