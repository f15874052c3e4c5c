#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what building and running need, builds the program (with its
# help library, its launcher and jotnet2-send) and starts it. Arguments are
# passed to the program (an optional port, such as 6712). A build folder
# the test command made keeps its tests; a new one is made without them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
options=()
[ -f build/CMakeCache.txt ] || options=(-DBUILD_TESTING=OFF)
cmake --preset default -G Ninja "${options[@]}" >/dev/null
cmake --build --preset default -j "$(nproc)" \
  --target jotnet2 jotnet2-main jotnet2-send jotnet_help_library
exec ./build/jotnet2 "$@"
