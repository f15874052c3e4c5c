#!/usr/bin/env bash
# Configures and builds one preset (default: the plain build in build/),
# all of it or only the targets named after the preset.
#
#   bash scripts/build.sh [PRESET [TARGET...]]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
shift || true
jobs=$(nproc)
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --preset "$preset" -G Ninja >/dev/null
cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
