#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs one command on an X server of its own: Xvfb (1280x800, 24 bit, on a
# display it picks itself, no TCP) with the openbox window manager, so that
# windows get their frames as on a desktop. The server and the manager end
# with the command.
#
#   bash scripts/xvfb-session.sh COMMAND [ARGUMENT...]
#
# Exit status: the command's; 77 (skipped) when Xvfb or openbox is missing
# or no X server can be started, 1 when openbox does not start.
set -uo pipefail

[ $# -gt 0 ] || { echo "usage: xvfb-session.sh COMMAND [ARGUMENT...]" >&2; exit 2; }
skip=77

for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "X session skipped: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit $skip
  fi
done

work=$(mktemp -d)
server=
manager=
# shellcheck disable=SC2317  # Called through the trap.
cleanup() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb, which picks a free display and writes its number once it
# accepts clients, and openbox on it; false, with the logs on standard error,
# when either does not come up.
start_session() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; then
    echo "X session: no X server could be started" >&2
    cat "$work/xvfb.log" >&2
    return 2
  fi
  export DISPLAY=":$(head -n 1 "$work/display")"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  manager=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    kill -0 "$manager" 2>/dev/null || break
    sleep 0.1
  done
  echo "X session: openbox did not start on $DISPLAY" >&2
  cat "$work/openbox.log" "$work/xvfb.log" >&2
  return 1
}

# Stop what a failed start left, so the next attempt begins afresh.
stop_session() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  manager=
  server=
}

unset WAYLAND_DISPLAY
# A server that another start on the machine raced for its display, or that
# went away before openbox reached it, is started once more, twice at most.
result=1
for attempt in 1 2 3; do
  start_session
  result=$?
  [ $result -eq 0 ] && break
  stop_session
  [ $result -eq 2 ] && [ $attempt -eq 3 ] && break
done
if [ $result -eq 2 ]; then
  echo "X session skipped: no X server could be started" >&2
  exit $skip
fi
if [ $result -ne 0 ]; then
  echo "X session failed: openbox did not start" >&2
  exit 1
fi

"$@"
status=$?
exit $status
