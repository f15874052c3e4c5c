#!/usr/bin/env bash
# Configures and builds one preset (default: the plain build in build/).
#   build.sh [PRESET [CMAKE_OPTION...]]
# The options are passed to the configure step, such as -DBUILD_TESTING=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
shift || true
jobs=$(nproc)
cmake --preset "$preset" -G Ninja "$@" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
