#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Runs Orca with its debug output written line by line.

  orca_line_by_line.py DEBUG_FILE ORCA_ARGUMENT...

Orca writes its debug file through a buffer, so a line (a string it spoke)
may wait in it for seconds; opened line-buffered, each line is in the file
as soon as Orca writes it, and a test that reads the file hears each spoken
string at once. Orca itself runs unchanged, with --debug-file DEBUG_FILE.

Orca also refuses to start while any other process of the user is named
orca, on any display or bus: two test runs side by side (two build folders,
or a test run beside a screen reader in use) would refuse each other. Each
test's Orca has an X server and buses of its own, so the wrapper answers
that look-up with no other Orca.
"""

import builtins
import runpy
import subprocess
import sys

ORCA = "/usr/bin/orca"

debug_file = sys.argv[1]
plain_open = builtins.open


def line_buffered_open(file, mode="r", *arguments, **keywords):
    if file == debug_file and "w" in mode:
        return plain_open(file, mode, buffering=1)
    return plain_open(file, mode, *arguments, **keywords)


plain_popen = subprocess.Popen


def popen_seeing_no_other_orca(command, *arguments, **keywords):
    if isinstance(command, str) and command.startswith("pgrep -u ") and command.endswith(" -x orca"):
        command = "true"
    return plain_popen(command, *arguments, **keywords)


builtins.open = line_buffered_open
subprocess.Popen = popen_seeing_no_other_orca
sys.argv = [ORCA] + sys.argv[2:] + ["--debug-file", debug_file]
runpy.run_path(ORCA, run_name="__main__")
