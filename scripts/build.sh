#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Configures and builds one preset (default: the plain build in build/),
# all of it or only the targets named after the preset.
#
#   bash scripts/build.sh [PRESET [-DOPTION=VALUE...] [TARGET...]]
#
# Options such as -DBUILD_TESTING=ON go to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
shift || true
jobs=$(nproc)
options=()
targets=()
for argument in "$@"; do
  case $argument in
    -D*) options+=("$argument") ;;
    *) targets+=(--target "$argument") ;;
  esac
done
cmake --preset "$preset" -G Ninja "${options[@]}" >/dev/null
cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
